// Music modules, decoded by libopenmpt.
#include <libopenmpt/libopenmpt.h>

#include "platform/hss_internal.h"

namespace {

void drop_module(hssMusic::Impl *impl) {
    hss_lock();
    openmpt_module *old = impl->module;
    impl->module = nullptr;
    hss_detach(impl, nullptr);
    hss_unlock();
    if (old) openmpt_module_destroy(old);
}

}  // namespace

hssMusic::hssMusic() : impl(new Impl) {}

hssMusic::~hssMusic() {
    drop_module(impl);
    delete impl;
}

bool hssMusic::loaded() const { return impl->module != nullptr; }

int hssMusic::load(void *data, bool, size_t size) {
    // The old module goes first, so a failed load leaves the object silent.
    drop_module(impl);
    if (!data || size == 0) {
        hss_set_error("no module data");
        return -1;
    }
    int error = 0;
    const char *error_message = nullptr;
    openmpt_module *m = openmpt_module_create_from_memory2(data, size, openmpt_log_func_silent, nullptr,
                                                           nullptr, nullptr, &error, &error_message, nullptr);
    if (!m) {
        hss_set_error(std::string("not a music module") + (error_message ? std::string(" (") + error_message + ")" : ""));
        openmpt_free_string(error_message);
        return -1;
    }
    openmpt_free_string(error_message);
    // No dither: the same module renders to the same samples on every run.
    openmpt_module_ctl_set_integer(m, "dither", 0);
    // Amiga modules pan their voices hard left and right; soften that.
    openmpt_module_set_render_param(m, OPENMPT_MODULE_RENDER_STEREOSEPARATION_PERCENT, 60);
    openmpt_module_set_repeat_count(m, impl->loop ? -1 : 0);
    hss_lock();
    impl->module = m;
    hss_unlock();
    return 0;
}

int hssMusic::load(const unsigned short *path) {
    std::string file = hss_utf8_path(path);
    std::vector<unsigned char> bytes;
    if (!hss_read_file(file, bytes)) {
        drop_module(impl);
        return -1;
    }
    return load(bytes.data(), true, bytes.size());
}

void hssMusic::loop(bool enable) {
    hss_lock();
    impl->loop = enable;
    if (impl->module) openmpt_module_set_repeat_count(impl->module, enable ? -1 : 0);
    hss_unlock();
}
