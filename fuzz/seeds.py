#!/usr/bin/env python3
"""Writes the hand-made seed inputs of every fuzz target into corpus/<target>/,
and copies small generated media files when a built media folder is given:

    fuzz/seeds.py [build/game/media]

Run it, then shrink each corpus with the merge step of fuzz/run.sh."""
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))


def put(target, name, data):
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    if isinstance(data, str):
        data = data.encode("latin-1")
    with open(os.path.join(folder, "seed-" + name), "wb") as f:
        f.write(data)


def settings():
    cases = {
        "default": "0 2 480 640\n",
        "lines": "1\n2\n480\n640\n",
        "two": "1 2",
        "word": "1 2 wide 640",
        "zero-scale": "0 0 480 640\n",
        "negative": "-1 -2 -480 -640",
        "huge": "1 2 99999999999 640",
        "tail": "0 1 240 320 trailing words 7 8\n",
    }
    for k, v in cases.items():
        put("settings", k, v)


def preferences():
    cases = {
        "default": "volume 10\nmute 0\nscale 0\n",
        "chosen": "# kept by hand\nvolume 3\nmute 1\nscale 4\n\n",
        "partial": "mute 1",
        "range": "volume 11\n",
        "unknown": "volume 5\nloudness 9\n",
        "extra": "scale 2 3\n",
        "crlf": "volume 7\r\nmute 0\r\n",
        "options": "volume 7\nmute 0\nscale 3\neffects_volume 5\nfullscreen 1\nearly_turns 1\n"
                   "keys.up 288 273 119\npad.pause 5\npad.walk 2\nfuture.thing 7 8\n",
    }
    for k, v in cases.items():
        put("preferences", k, v)


def high_scores():
    good = "9000 23 hard 2026-11-02 Marta\n5000 12 medium 2026-12-01 Jo 2\n300 2 other 2026-12-10 Kim\n"
    cases = {
        "three": good,
        "empty": "",
        "ten": "".join("%d 1 easy 2026-01-0%d P%d\n" % (100 - i, 1 + i % 9, i) for i in range(10)),
        "eleven": "".join("%d 1 easy 2026-01-01 P\n" % (100 - i) for i in range(11)),
        "order": "5 1 easy 2026-01-01 A\n6 1 easy 2026-01-01 B\n",
        "name": "5 1 easy 2026-01-01 A_b\n",
        "date": "5 1 easy 2026-02-30 A\n",
        "crlf": good.replace("\n", "\r\n"),
    }
    for k, v in cases.items():
        put("high_scores", k, v)


def script():
    put("script", "all", "# comment\n\nwait 3\nkey down 39\nwait 0\nkey up 39\n"
        "stylus down 10 20\nstylus up 10 20\nshot a b.bmp\ndump out.txt\nquit\n")
    put("script", "bad", "wait -1\n")
    put("script", "crlf", "wait 2\r\nkey down 13\r\nquit\r\n")
    put("script", "unknown", "jump 3\n")


def pack_index():
    put("pack_index", "end", "end 0 0\n")
    put("pack_index", "bare-end", "end")
    put("pack_index", "three", "a 0 1\nb 1 2\nc 3 4\nend 0 0\n")
    put("pack_index", "long-name", "x" * 40 + " 0 1\nok.png 1 2\nend\n")
    put("pack_index", "no-end", "a 0 1\tb 2 3")
    put("pack_index", "junk", "a b c\n1 2 3\n-9 99999999999 end\n")


def pack_entry():
    put("pack_entry", "good", "a 0 3\nb 3 2\nend 0 0\n\0abcde")
    put("pack_entry", "lying", "a 2 9\nb -1 2\nc 1 -5\nd 2147483647 2\nend 0 0\n\0abcdef")
    put("pack_entry", "empty-entry", "a 0 0\nend\n\0xyz")
    put("pack_entry", "no-pak", "a 0 3\nend 0 0\n")
    put("pack_entry", "single", "only 1 2\nend 0 0\n\0\x89PNG")


def metrics_text(glyphs, count=None):
    text = "Glyph count: " + str(len(glyphs) if count is None else count)
    text += "\n" + "Characters:".ljust(16) + "\n"
    for ch, *_ in glyphs:
        text += ch + " "
    text += "\n" + "Widths:".ljust(17) + "\n"
    for _, x, y, w, h in glyphs:
        text += "%d " % w
    text += "\n" + "Boxes:".ljust(16) + "\n"
    for _, x, y, w, h in glyphs:
        text += "%d %d %d %d\n" % (x, y, w, h)
    return text


def font_metrics():
    glyphs = [("a", 0, 0, 9, 12), ("b", 10, 0, 10, 12), ("c", 21, 0, 19, 12)]
    put("font_metrics", "three", metrics_text(glyphs))
    put("font_metrics", "count-high", metrics_text(glyphs, 200))
    put("font_metrics", "count-negative", metrics_text(glyphs, -4))
    put("font_metrics", "huge-count", metrics_text(glyphs, 2000000000))
    put("font_metrics", "junk-numbers", metrics_text([("x", -1, 99999, -7, 2147483647)]))
    full = [(chr(c), c * 3, 0, 3, 9) for c in range(33, 127)]
    put("font_metrics", "ascii", metrics_text(full))


def level_text(levels=1, grid_value=0):
    out = ["header"]
    for n in range(levels):
        out.append("level-%03d" % (n + 1))
        rows = [(8, 15, 0), (8, 1, 0), (1, 1, 2), (15, 15, 1)] + [(1, 1, 0)] * 12 + [(0, 0, 0)]
        out += ["%d %d %d" % r for r in rows]
        for x in range(16):
            out.append(" ".join(str(grid_value if (x and y) else 0) for y in range(16)))
    return "\n".join(out) + "\n"


def levels():
    put("levels", "full", level_text(100, 100))
    put("levels", "one", level_text(1, 101))
    put("levels", "bad-kind", level_text(1).replace("1 1 2", "1 1 11", 1))
    put("levels", "bad-xy", level_text(1).replace("8 15 0", "0 16 0", 1))
    put("levels", "word", level_text(1).replace("8 1 0", "8 one 0", 1))
    put("levels", "empty", "")


def save_text(level=22, words=("left", "none")):
    v = [level, 1, 103, 40, 7, -12, 55, 900, 20, 12345, 3]
    s = "".join("%d " % x for x in v)
    for x in range(18):
        for y in range(18):
            s += "%d " % (100 + (x * y) % 16 if 0 < x < 16 and 0 < y < 16 and (x + y) % 3 == 0 else 0)
    dirs = ["none", "up", "down", "left", "right"]
    for i in range(14):
        s += "%d %d %f %f %d %s " % (1 + i, 3, -0.5 * i, 1.25, i % 4, dirs[i % 5])
    for k in range(10):
        s += "%f %d " % (1.0 + k * 0.25, k * 10)
    s += "%d %d %d %d %d %d %d %s %s %d" % (2, 4, 8, 8, -6, 0, 25, words[0], words[1], 3)
    return s


def save():
    put("save", "level23", save_text())
    put("save", "level1", save_text(0, ("none", "none")))
    put("save", "lines", save_text(5).replace(" ", "\n"))
    put("save", "short", save_text()[:500])
    put("save", "bad-word", save_text(3, ("sideways", "none")))
    put("save", "bad-level", save_text(60))
    put("save", "tail-value", save_text() + " 7")
    put("save", "tail-space", save_text() + " \r\n\t ")


def error_output():
    put("error_output", "plain", "Couldn't load back1.jpg: not a PNG, JPEG or BMP picture\n")
    put("error_output", "escapes", "unknown command \"\x1b[2J\x1b]0;title\x07\r\x08\x7f\"")
    put("error_output", "utf8", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8d\x8e \xc2\x9b \x9b \xe2\x82 \xc0\xaf \xed\xa0\x80")


def wav(channels, bits, rate, frames, fmt=1, extra=b""):
    block = channels * bits // 8
    data = bytes((i * 37) & 0xFF for i in range(frames * block))
    fmt_chunk = struct.pack("<HHIIHH", fmt, channels, rate, rate * block, block, bits)
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt_chunk)) + fmt_chunk + extra
    body += b"data" + struct.pack("<I", len(data)) + data
    return b"RIFF" + struct.pack("<I", len(body)) + body


def wavs():
    put("wav", "8-mono-11025", wav(1, 8, 11025, 64))
    put("wav", "16-mono-22050", wav(1, 16, 22050, 64))
    put("wav", "16-stereo-44100", wav(2, 16, 44100, 64))
    put("wav", "list-chunk", wav(1, 16, 22050, 16, extra=b"LIST" + struct.pack("<I", 4) + b"INFO"))
    put("wav", "lying-length", wav(1, 16, 22050, 16)[:-20])
    put("wav", "adpcm-tag", wav(1, 4, 22050, 16, fmt=2))
    put("wav", "zero-rate", wav(1, 16, 0, 16))


def module():
    # A four-voice module: title, 31 sample headers, order table, "M.K.",
    # one pattern of 64 rows and one short sample.
    title = b"seed".ljust(20, b"\0")
    samples = b""
    for i in range(31):
        if i == 0:
            samples += b"beep".ljust(22, b"\0") + struct.pack(">HBBHH", 16, 0, 64, 0, 1)
        else:
            samples += b"\0" * 22 + struct.pack(">HBBHH", 0, 0, 0, 0, 1)
    orders = bytes([0] * 128)
    header = title + samples + bytes([1, 127]) + orders + b"M.K."
    pattern = b""
    for row in range(64):
        for voice in range(4):
            if row % 8 == 0 and voice == 0:
                period = 428
                pattern += struct.pack(">BBBB", (1 & 0xF0) | (period >> 8), period & 0xFF, (1 & 0x0F) << 4, 0)
            else:
                pattern += b"\0\0\0\0"
    sample = bytes((0 if i < 2 else (40 if (i // 4) % 2 else 216)) for i in range(32))
    put("module", "tiny-mk", header + pattern + sample)
    put("module", "truncated", (header + pattern)[:1200])
    put("module", "not-a-module", b"RIFF\0\0\0\0WAVE")


def media(folder):
    def copy(target, name, limit):
        path = os.path.join(folder, name)
        if os.path.exists(path) and os.path.getsize(path) <= limit:
            with open(path, "rb") as f:
                put(target, "media-" + name, f.read())
    for n in ("msx.def", "gfx.def"):
        copy("pack_index", n, 1 << 16)
    for n in ("BahamasHeavy22.txt", "chalk14bold.txt", "MaszynaAEG28Bold.txt", "MaszynaAEG16Bold.txt", "BNJinx100.txt"):
        copy("font_metrics", n, 1 << 16)
    copy("levels", "data.lvl", 1 << 17)
    copy("settings", "config.tll", 1 << 10)
    copy("save", "cont.tll", 1 << 14)


for make in (settings, preferences, high_scores, script, pack_index, pack_entry, font_metrics, levels, save, error_output, wavs, module):
    make()
if len(sys.argv) > 1:
    media(sys.argv[1])
