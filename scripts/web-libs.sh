#!/bin/sh
# Builds, once per machine, the libraries the web page links that Debian does
# not ship for WebAssembly: SDL 1.2 (its software surfaces, blitters, BMP, WAV
# and audio conversion; video and input come from the page), libopenmpt and
# libjpeg-turbo. The sources come from Debian's archive, checked against the
# checksums of their source packages. Everything lands in a cache outside the
# clone (ORCHARDIA_WEB_CACHE, else ${XDG_CACHE_HOME:-$HOME/.cache}/orchardia-web);
# a library already built there for the same source is kept. Two runs at
# once take turns (a lock in the cache). Prints the cache folder on standard output.
set -e
cache=${ORCHARDIA_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/orchardia-web}
pool=http://deb.debian.org/debian/pool/main
jobs=$(nproc 2>/dev/null || echo 2)
mkdir -p "$cache/src"
command -v emcc >/dev/null || { echo "emcc not found: install the Debian package emscripten (scripts/deps.sh)" >&2; exit 1; }
# One build at a time per cache: a second run waits for the first (which
# removes and rebuilds the folders below), then finds its libraries built.
exec 9>"$cache/lock"
if ! flock -n 9; then
    echo "Waiting for another build of the web libraries in $cache" >&2
    flock 9
fi

# fetch FILE URL SHA256: the tarball in the cache, downloaded when missing, checked.
fetch() {
    if [ ! -f "$cache/src/$1" ]; then
        echo "Fetching $2" >&2
        curl -fsSL --retry 3 -o "$cache/src/$1.part" "$2"
        mv "$cache/src/$1.part" "$cache/src/$1"
    fi
    if ! echo "$3  $cache/src/$1" | sha256sum -c --quiet - >&2; then
        echo "$cache/src/$1: checksum mismatch (expected $3); removed" >&2
        rm -f "$cache/src/$1"
        exit 1
    fi
}

# SDL 1.2: the list of sources of its minimal build, without the audio device
# (the page's sound goes through the emscripten SDL audio emulation, and the
# page starts and stops SDL's audio subsystem itself) and with the Unix timer.
sdl_tar=libsdl1.2_1.2.15+dfsg2.orig.tar.gz
sdl_sum=ec4d5ea4714b92f840aafcf8c759cf7914827f632e19f42b18ba6f6489f0f5e9
if [ "$(cat "$cache/sdl/stamp" 2>/dev/null)" != "$sdl_sum 4" ]; then
    fetch "$sdl_tar" "$pool/libs/libsdl1.2/$sdl_tar" "$sdl_sum"
    work="$cache/src/sdl-build"
    rm -rf "$work" "$cache/sdl"
    mkdir -p "$work" "$cache/sdl/include/SDL" "$cache/sdl/lib"
    tar -xzf "$cache/src/$sdl_tar" -C "$work"
    src="$work/SDL-1.2.15"
    # The page shows 32-bit pixels, as an X display of depth 24 does: the
    # video driver offers that depth instead of 8 bits.
    sed -i 's/vformat->BitsPerPixel = 8;/vformat->BitsPerPixel = 32;/; s/vformat->BytesPerPixel = 1;/vformat->BytesPerPixel = 4;/' \
        "$src/src/video/dummy/SDL_nullvideo.c"
    grep -q 'BitsPerPixel = 32' "$src/src/video/dummy/SDL_nullvideo.c"
    # Its 32-bit display holds red, green and blue in bytes 0, 1 and 2, the
    # canvas's order, so the page puts the pixels on the canvas as they are.
    sed -i 's/SDL_ReallocFormat(current, bpp, 0, 0, 0, 0)/SDL_ReallocFormat(current, bpp, bpp == 32 ? 0x000000ff : 0, bpp == 32 ? 0x0000ff00 : 0, bpp == 32 ? 0x00ff0000 : 0, 0)/' \
        "$src/src/video/dummy/SDL_nullvideo.c"
    grep -q 'bpp == 32 ? 0x000000ff' "$src/src/video/dummy/SDL_nullvideo.c"
    cat > "$src/include/SDL_config.h" <<'EOF'
#ifndef _SDL_config_h
#define _SDL_config_h
#include "SDL_platform.h"
#define HAVE_LIBC 1
#define HAVE_SYS_TYPES_H 1
#define HAVE_STDIO_H 1
#define STDC_HEADERS 1
#define HAVE_STDLIB_H 1
#define HAVE_STDARG_H 1
#define HAVE_STRING_H 1
#define HAVE_INTTYPES_H 1
#define HAVE_STDINT_H 1
#define HAVE_CTYPE_H 1
#define HAVE_MATH_H 1
#define HAVE_SIGNAL_H 1
#define HAVE_MALLOC 1
#define HAVE_CALLOC 1
#define HAVE_REALLOC 1
#define HAVE_FREE 1
#define HAVE_GETENV 1
#define HAVE_PUTENV 1
#define HAVE_UNSETENV 1
#define HAVE_QSORT 1
#define HAVE_ABS 1
#define HAVE_MEMSET 1
#define HAVE_MEMCPY 1
#define HAVE_MEMMOVE 1
#define HAVE_MEMCMP 1
#define HAVE_STRLEN 1
#define HAVE_STRDUP 1
#define HAVE_STRCHR 1
#define HAVE_STRRCHR 1
#define HAVE_STRSTR 1
#define HAVE_STRTOL 1
#define HAVE_STRTOUL 1
#define HAVE_STRTOLL 1
#define HAVE_STRTOULL 1
#define HAVE_STRTOD 1
#define HAVE_ATOI 1
#define HAVE_ATOF 1
#define HAVE_STRCMP 1
#define HAVE_STRNCMP 1
#define HAVE_STRCASECMP 1
#define HAVE_STRNCASECMP 1
#define HAVE_SSCANF 1
#define HAVE_SNPRINTF 1
#define HAVE_VSNPRINTF 1
#define HAVE_NANOSLEEP 1
#define HAVE_CLOCK_GETTIME 1
#define SDL_CDROM_DISABLED 1
#define SDL_JOYSTICK_DISABLED 1
#define SDL_LOADSO_DISABLED 1
#define SDL_THREADS_DISABLED 1
#define SDL_TIMER_UNIX 1
#define SDL_VIDEO_DRIVER_DUMMY 1
#endif
EOF
    (
        cd "$src"
        for f in src/*.c src/audio/SDL_audiocvt.c src/audio/SDL_wave.c src/cdrom/*.c src/cpuinfo/*.c \
                 src/events/*.c src/file/*.c src/joystick/*.c src/stdlib/*.c src/thread/*.c src/timer/*.c \
                 src/video/*.c src/video/dummy/*.c src/joystick/dummy/*.c src/cdrom/dummy/*.c \
                 src/thread/generic/*.c src/timer/unix/*.c src/loadso/dummy/*.c; do
            echo "$f"
        done | xargs -P "$jobs" -I{} sh -c 'emcc -O2 -w -Iinclude -c "{}" -o "$(echo "{}" | tr / _).o"'
        emar rcs "$cache/sdl/lib/libSDL.a" ./*.o
        cp include/*.h "$cache/sdl/include/SDL/"
    )
    rm -rf "$work"
    echo "$sdl_sum 4" > "$cache/sdl/stamp"
fi

# libopenmpt: its autotools release, static, without any codec library, and
# with only the loader of the game's music (ProTracker modules): the other
# formats' loaders and the packed containers' unpackers were a quarter of
# the page's program. A module the full library reads as ProTracker is read by
# the same loader here, since it is tried after every other format there.
mpt_tar=libopenmpt_0.6.9.orig.tar.gz
mpt_sum=479e975abb7dc0fa9cad41bdd31f255d78d43e0726546208058d3c3fcf7b6e5a
if [ "$(cat "$cache/libopenmpt/stamp" 2>/dev/null)" != "$mpt_sum 2" ]; then
    fetch "$mpt_tar" "$pool/libo/libopenmpt/$mpt_tar" "$mpt_sum"
    work="$cache/src/libopenmpt-build"
    rm -rf "$work" "$cache/libopenmpt"
    mkdir -p "$work"
    tar -xzf "$cache/src/$mpt_tar" -C "$work"
    sndfile=$(echo "$work"/libopenmpt-*/soundlib/Sndfile.cpp)
    sed -i -e '/^\tMPT_DECLARE_FORMAT(/{/MPT_DECLARE_FORMAT(MOD)/!d}' \
        -e '/Unpack\(XPK\|PP20\|MMCMP\|UMX\)(containerItems/d' \
        -e '/ProbeFileHeader\(MMCMP\|PP20\|XPK\|UMX\)(file, pfilesize)/d' "$sndfile"
    [ "$(grep -c 'MPT_DECLARE_FORMAT(' "$sndfile")" = 3 ] && ! grep -q 'Unpack[A-Z0-9]*(containerItems' "$sndfile" ||
        { echo "$sndfile: the loader table is not as expected" >&2; exit 1; }
    (
        cd "$work"/libopenmpt-*
        emconfigure ./configure --host=wasm32-unknown-linux --prefix="$cache/libopenmpt" \
            --disable-shared --enable-static --without-zlib --without-mpg123 --without-ogg --without-vorbis \
            --without-vorbisfile --without-portaudio --without-portaudiocpp --without-sndfile --without-flac \
            --without-pulseaudio --disable-openmpt123 --disable-examples --disable-tests --disable-doxygen-doc &&
        emmake make -j"$jobs" &&
        emmake make install
    ) > "$cache/src/libopenmpt-build.log" 2>&1 || true
    [ -f "$cache/libopenmpt/lib/libopenmpt.a" ] || { echo "libopenmpt failed to build; see $cache/src/libopenmpt-build.log" >&2; exit 1; }
    rm -rf "$work"
    echo "$mpt_sum 2" > "$cache/libopenmpt/stamp"
fi
# libjpeg-turbo: the JPEG decoder of the desktop's SDL_image, so that the
# page's photographs come out the same, pixel for pixel.
jpeg_tar=libjpeg-turbo_2.1.5.orig.tar.gz
jpeg_sum=254f3642b04e309fee775123133c6464181addc150499561020312ec61c1bf7c
if [ "$(cat "$cache/libjpeg/stamp" 2>/dev/null)" != "$jpeg_sum 1" ]; then
    fetch "$jpeg_tar" "$pool/libj/libjpeg-turbo/$jpeg_tar" "$jpeg_sum"
    work="$cache/src/libjpeg-build"
    rm -rf "$work" "$cache/libjpeg"
    mkdir -p "$work"
    tar -xzf "$cache/src/$jpeg_tar" -C "$work"
    (
        cd "$work"/libjpeg-turbo-*
        emcmake cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$cache/libjpeg" \
            -DENABLE_SHARED=0 -DENABLE_STATIC=1 -DWITH_SIMD=0 -DWITH_TURBOJPEG=0 -DWITH_JAVA=0 \
            -DHAVE_SIZE_T=TRUE -DSIZE_T=4 -DHAVE_UNSIGNED_LONG=TRUE -DUNSIGNED_LONG=4 &&
        cmake --build build -j"$jobs" --target jpeg-static &&
        mkdir -p "$cache/libjpeg/lib" "$cache/libjpeg/include" &&
        cp build/libjpeg.a "$cache/libjpeg/lib/" &&
        cp jpeglib.h jmorecfg.h jerror.h build/jconfig.h "$cache/libjpeg/include/"
    ) > "$cache/src/libjpeg-build.log" 2>&1 || true
    # (set -e does not reach into a command on the left of ||: the library decides.)
    [ -f "$cache/libjpeg/lib/libjpeg.a" ] || { echo "libjpeg-turbo failed to build; see $cache/src/libjpeg-build.log" >&2; exit 1; }
    rm -rf "$work"
    echo "$jpeg_sum 1" > "$cache/libjpeg/stamp"
fi
echo "$cache"
