// The web page's iconv (platform/web/iconv.cpp, built into the page only, in
// place of the C library's): UTF-8 to UTF-8, each text taken whole or refused
// where the C library refuses it, with its error and the bytes taken.
#include <cerrno>
#include <string>

#include <gtest/gtest.h>
#include <iconv.h>

// The page's functions under names of their own, beside this C library's.
#define iconv_open page_iconv_open
#define iconv page_iconv
#define iconv_close page_iconv_close
#include "platform/web/iconv.cpp"
#undef iconv_open
#undef iconv
#undef iconv_close

namespace {

struct Converted {
    size_t result;
    int error;     // errno when the result is -1, else 0
    size_t taken;  // bytes of the text converted
    std::string out;
};

Converted convert(const std::string &text, size_t room) {
    iconv_t cd = page_iconv_open("UTF-8", "UTF-8");
    EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
    std::string in = text, out(room, '\0');
    char *from = in.data(), *to = out.data();
    size_t left = in.size(), space = room;
    errno = 0;
    const size_t result = page_iconv(cd, &from, &left, &to, &space);
    const int error = result == static_cast<size_t>(-1) ? errno : 0;
    page_iconv_close(cd);
    out.resize(room - space);
    return {result, error, text.size() - left, out};
}

TEST(PageIconv, TakesUtf8WholeAndRefusesWhatIsNot) {
    const size_t failed = static_cast<size_t>(-1);
    struct Case {
        const char *what;
        std::string text;
        size_t room;
        size_t result;
        int error;
        size_t taken;
    } cases[] = {
        {"the level's title", "Orchardia \xe2\x80\x94 level 1", 64, 0, 0, 21},
        {"two, three and four bytes", "\xc3\xa9\xe2\x82\xac\xf0\x9f\x8d\x8e", 64, 0, 0, 9},
        {"the last code point", "\xf4\x8f\xbf\xbf", 64, 0, 0, 4},
        {"nothing", "", 64, 0, 0, 0},
        {"an overlong slash", "a\xc0\xaf", 64, failed, EILSEQ, 1},
        {"an overlong of three bytes", "\xe0\x80\xaf", 64, failed, EILSEQ, 0},
        {"an overlong of four bytes", "\xf0\x80\x80\xaf", 64, failed, EILSEQ, 0},
        {"a surrogate", "ab\xed\xa0\x80", 64, failed, EILSEQ, 2},
        {"past U+10FFFF", "\xf4\x90\x80\x80", 64, failed, EILSEQ, 0},
        {"a lead byte past F4", "\xf5\x80\x80\x80", 64, failed, EILSEQ, 0},
        {"a lone continuation byte", "x\x80y", 64, failed, EILSEQ, 1},
        {"a lead byte without its continuation", "\xe2\x28\xa1", 64, failed, EILSEQ, 0},
        {"cut short at the end", "ab\xe2\x80", 64, failed, EINVAL, 2},
        {"no room for the dash", "a\xe2\x80\x94", 3, failed, E2BIG, 1},
        {"room for exactly all", "a\xe2\x80\x94", 4, 0, 0, 4},
    };
    for (const Case &c : cases) {
        const Converted got = convert(c.text, c.room);
        EXPECT_EQ(got.result, c.result) << c.what;
        EXPECT_EQ(got.error, c.error) << c.what;
        EXPECT_EQ(got.taken, c.taken) << c.what;
        EXPECT_EQ(got.out, c.text.substr(0, c.taken)) << c.what;
    }
}

TEST(PageIconv, OpensOnlyUtf8ToUtf8) {
    EXPECT_NE(page_iconv_open("utf8", "UTF-8"), reinterpret_cast<iconv_t>(-1));
    for (const auto &[to, from] : {std::pair{"ISO-8859-1", "UTF-8"}, {"UTF-8", "ASCII"}, {"UTF-16", "UTF-8"}}) {
        errno = 0;
        EXPECT_EQ(page_iconv_open(to, from), reinterpret_cast<iconv_t>(-1)) << to << " from " << from;
        EXPECT_EQ(errno, EINVAL) << to << " from " << from;
    }
    // The reset call (no input) leaves nothing to do.
    iconv_t cd = page_iconv_open("UTF-8", "UTF-8");
    EXPECT_EQ(page_iconv(cd, nullptr, nullptr, nullptr, nullptr), 0u);
    page_iconv_close(cd);
}

}  // namespace
