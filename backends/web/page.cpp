// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The page around the game: its canvas, title, language and address, and what it tells a
// watcher.
#include "backends/web/page.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "backends/web/backend.h"

// clang-format off
// What the page shows a watcher: events, kept canvases, the clock's origin.
EM_JS(void, zv_page_init, (), {
    var z = window.zorvath = window.zorvath || {};
    z.events = z.events || [];
    z.shots = z.shots || {};
    z.keys = { ArrowLeft: false, ArrowRight: false, Space: false };
    // Presses the game never reads but the page acts on: counted until taken.
    z.asks = { pause: 0, mute: 0, space: 0, blur: 0, hide: 0 };
    z.wake = null;
    z.origin = performance.now();
});

EM_JS(void, zv_show, (const std::uint8_t* rgba, int w, int h), {
    var z = window.zorvath;
    var canvas = document.getElementById('screen');
    if (!canvas) return;
    if (!z.image || z.image.width != w || z.image.height != h) {
        canvas.width = w;
        canvas.height = h;
        z.context = canvas.getContext('2d');
    }
    // A view of the game's buffer, made again only when the buffer moved or the memory grew
    // (which leaves every old view empty).
    if (!z.image || z.image.width != w || z.image.height != h || z.imageAt !== rgba ||
        z.image.data.buffer !== HEAPU8.buffer) {
        z.image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, w * h * 4), w, h);
        z.imageAt = rgba;
    }
    z.context.putImageData(z.image, 0, 0);
});

EM_JS(void, zv_keep_canvas, (int n), {
    var z = window.zorvath;
    if (!z.context) return;
    z.shots[n] = z.context.getImageData(0, 0, z.image.width, z.image.height).data;
});

EM_JS(void, zv_show_page, (), {
    document.body.classList.add('playing');
});

EM_JS(void, zv_lang, (const char* code), {
    document.documentElement.lang = UTF8ToString(code);
});

EM_JS(void, zv_title, (const char* text), {
    document.title = UTF8ToString(text);
});

EM_JS(char*, zv_param, (const char* name), {
    var v = new URLSearchParams(location.search).get(UTF8ToString(name));
    if (v === null) return 0;
    var n = lengthBytesUTF8(v) + 1;
    var p = _malloc(n);
    stringToUTF8(v, p, n);
    return p;
});

// The browser's languages, most wanted first, as one line each.
EM_JS(char*, zv_languages, (), {
    var list = navigator.languages && navigator.languages.length ? navigator.languages
                                                                  : [navigator.language || ""];
    var v = list.join('\n');
    var n = lengthBytesUTF8(v) + 1;
    var p = _malloc(n);
    stringToUTF8(v, p, n);
    return p;
});

EM_JS(void, zv_tell, (const char* what, double n), {
    window.zorvath.events.push({ what: UTF8ToString(what), n: n, at: performance.now() });
});
// clang-format on

namespace zv {
namespace {

// The page's pictures are RGBA bytes: on WebAssembly's little-endian memory, one word
// 0xAABBGGRR for each of our 0x00RRGGBB.
constexpr std::uint32_t RgbaWord(Pixel p) {
    return 0xFF000000U | ((p & 0xFFU) << 16) | (p & 0xFF00U) | ((p >> 16) & 0xFFU);
}

}  // namespace

void InitPage() {
    static bool done = false;
    if (!done) zv_page_init();
    done = true;
}

void ShowOnCanvas(const Picture& frame) {
    InitPage();
    // One buffer for every frame: the page's ImageData is a view of it, so a frame is
    // converted once and copied only by the canvas itself.
    static std::vector<std::uint32_t> rgba;
    rgba.resize(frame.pixels.size());
    std::transform(frame.pixels.begin(), frame.pixels.end(), rgba.begin(), RgbaWord);
    zv_show(reinterpret_cast<const std::uint8_t*>(rgba.data()), frame.width, frame.height);
}

void SetPageTitle(const std::string& utf8) {
    InitPage();
    zv_title(utf8.c_str());
}

void SetPageLanguage(const std::string& code) {
    zv_lang(code.c_str());
}

std::optional<std::string> PageParam(const std::string& name) {
    char* p = zv_param(name.c_str());
    if (p == nullptr) return std::nullopt;
    std::string value(p);
    std::free(p);
    return value;
}

std::vector<std::string> PageLanguages() {
    char* p = zv_languages();
    std::vector<std::string> out;
    std::string all(p);
    std::free(p);
    for (std::size_t at = 0; at <= all.size();) {
        const std::size_t end = std::min(all.find('\n', at), all.size());
        if (end > at) out.push_back(all.substr(at, end - at));
        at = end + 1;
    }
    return out;
}

void ShowPage() {
    zv_show_page();
}

void TellPage(const std::string& what, double n) {
    InitPage();
    zv_tell(what.c_str(), n);
}

void KeepCanvas(int n) {
    InitPage();
    zv_keep_canvas(n);
}

}  // namespace zv
