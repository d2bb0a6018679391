// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "backends/web/storage.h"

#include <emscripten.h>

#include <cstdlib>

// clang-format off
// Returns the text (status 0), nothing (status 1), or why the storage cannot be read
// (status 2); the string is the caller's to free.
EM_JS(char*, zv_storage_get, (const char* key, int* status), {
    function give(s) {
        var n = lengthBytesUTF8(s) + 1;
        var p = _malloc(n);
        stringToUTF8(s, p, n);
        return p;
    }
    try {
        var v = window.localStorage.getItem(UTF8ToString(key));
        HEAP32[status >> 2] = v === null ? 1 : 0;
        return v === null ? 0 : give(v);
    } catch (e) {
        HEAP32[status >> 2] = 2;
        return give(String(e && e.message || e));
    }
});

// Returns 0 when kept, else why not (the caller's to free).
EM_JS(char*, zv_storage_set, (const char* key, const char* text), {
    try {
        window.localStorage.setItem(UTF8ToString(key), UTF8ToString(text));
        return 0;
    } catch (e) {
        var s = String(e && e.message || e);
        var n = lengthBytesUTF8(s) + 1;
        var p = _malloc(n);
        stringToUTF8(s, p, n);
        return p;
    }
});

// Asks the browser, once a page's life, to keep the page's storage through its clean-ups
// (where it can say so); what it answered is kept in window.zorvath.persisted.
EM_JS(void, zv_storage_persist, (), {
    var z = window.zorvath = window.zorvath || {};
    if (z.persisted !== undefined) return;
    z.persisted = 'asked';
    if (!navigator.storage || !navigator.storage.persist) {
        z.persisted = 'unknown';
        return;
    }
    navigator.storage.persist().then(function(kept) { z.persisted = kept ? 'kept' : 'not kept'; },
                                     function() { z.persisted = 'not kept'; });
});
// clang-format on

namespace zv {
namespace {

std::string Take(char* p) {
    std::string s(p != nullptr ? p : "");
    std::free(p);
    return s;
}

}  // namespace

bool ReadStored(const std::string& key, std::optional<std::string>& text, std::string& why) {
    int status = 0;
    std::string got = Take(zv_storage_get(key.c_str(), &status));
    if (status == 2) {
        why = got;
        return false;
    }
    text.reset();
    if (status == 0) text = std::move(got);
    return true;
}

bool WriteStored(const std::string& key, const std::string& text, std::string& why) {
    char* failed = zv_storage_set(key.c_str(), text.c_str());
    if (failed == nullptr) {
        // Asked when there is first a record worth keeping, not before: a browser may ask
        // the player.
        zv_storage_persist();
        return true;
    }
    why = Take(failed);
    return false;
}

}  // namespace zv
