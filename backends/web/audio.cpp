// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// Sound through Web Audio. A tune is a sound file beside the page, rendered from its MIDI
// file with the desktop's soundfont when the page was built; it is decoded once, and every
// play is a new source from the start. Effects are the WAV files as they are. A page may
// sound only after the player's first key, click or touch; until then the tune is only
// noted, and it starts at that gesture where it would be by then.
#include "platform/audio.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <vector>

#include "backends/web/backend.h"
#include "platform/files.h"
#include "platform/wav.h"

// clang-format off
EM_JS(void, zv_audio_start, (), {
    var z = window.zorvath = window.zorvath || {};
    var a = z.audio = { log: [], buffers: {}, loading: {}, unlocked: false, tune: null,
                        music: null, effect: null };
    var Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) {
        console.error('zorvath: no sound: this browser has no Web Audio');
        return;
    }
    a.volumes = { music: 1, effects: 1, muted: false };
    a.applyVolumes = function() {
        var v = a.volumes;
        a.musicGain.gain.value = v.muted ? 0 : v.music;
        a.effectGain.gain.value = v.muted ? 0 : v.effects;
    };
    // Music and effects each through a loudness of their own; a mute silences both.
    a.build = function() {
        a.context = new Context();
        a.musicGain = a.context.createGain();
        a.effectGain = a.context.createGain();
        a.musicGain.connect(a.context.destination);
        a.effectGain.connect(a.context.destination);
        a.applyVolumes();
    };
    a.build();
    // `from`: where in it a tune started, in seconds.
    a.note = function(what, name, from) {
        a.log.push({ what: what, name: name, state: a.context.state, at: performance.now(),
                     from: from });
    };
    // The tune that should be sounding, from `offset` seconds into it.
    a.startTune = function() {
        if (a.music) {
            a.music.onended = null;
            try { a.music.stop(); } catch (e) { /* its context is gone */ }
            a.music = null;
        }
        var t = a.tune;
        if (!t || !a.unlocked || !a.buffers[t.name]) return;
        var offset = (performance.now() - t.since) / 1000;
        var buffer = a.buffers[t.name];
        if (offset >= buffer.duration) return;
        var source = a.context.createBufferSource();
        source.buffer = buffer;
        source.connect(a.musicGain);
        source.start(0, offset > 0.05 ? offset : 0);
        a.music = source;
        a.note('tune', t.name, offset > 0.05 ? offset : 0);
    };
    // A refused resume (no gesture the browser counts) is tried again at the next one.
    z.onGesture = function() {
        if (!a.unlocked) {
            a.unlocked = true;
            a.context.resume();
            a.note('resume', "");
            a.startTune();
        } else if (a.context.state === 'suspended' && a.heldAt === undefined && !document.hidden) {
            a.context.resume();
        }
    };
    // Browsers count different events as the gesture that lets a page sound (a touch's end
    // in Chromium, its start in older Safari), so each of them is listened to here, whatever
    // the page's own controls listen to.
    ['pointerdown', 'pointerup', 'touchstart', 'touchend', 'keydown'].forEach(function(type) {
        window.addEventListener(type, function() { z.onGesture(); }, { capture: true, passive: true });
    });
    // A hidden page is silent. Shown again, the sound goes on unless the game holds it; a
    // browser that closed the context meanwhile (or will not resume it) gets a new one, and
    // the tune starts again where the game's clock says. Buffers serve any context.
    a.renew = function() {
        if (a.effect) { try { a.effect.stop(); } catch (e) { /* gone with its context */ } }
        a.effect = null;
        if (a.context.state !== 'closed') a.context.close().catch(function() {});
        a.build();
        a.note('renewed', "");
        if (a.heldAt !== undefined) a.context.suspend();
        a.startTune();
    };
    document.addEventListener('visibilitychange', function() {
        if (document.visibilityState === 'hidden') {
            a.hiddenAt = performance.now();
            if (a.context.state === 'running') a.context.suspend();
            a.note('hidden', "");
            return;
        }
        if (a.hiddenAt === undefined) return;
        // Out of sight the tune's clock stands as it does in a pause, unless a pause holds it.
        if (a.tune && a.heldAt === undefined) a.tune.since += performance.now() - a.hiddenAt;
        a.hiddenAt = undefined;
        if (!a.unlocked) return;
        if (a.context.state === 'closed') {
            a.renew();
            return;
        }
        if (a.heldAt !== undefined) {
            a.note('shown', "");
            return;
        }
        a.context.resume().then(function() { a.note('shown', ""); }, function() { a.renew(); });
    });
});

EM_JS(void, zv_audio_load, (const char* name, const char* url, const std::uint8_t* bytes, int size), {
    var a = window.zorvath.audio;
    if (!a.context) return;
    var key = UTF8ToString(name);
    var where = UTF8ToString(url);
    a.loading[key] = true;
    var data = size > 0 ? Promise.resolve(HEAPU8.slice(bytes, bytes + size).buffer)
                        : fetch(where).then(function(r) {
                              if (!r.ok) throw new Error('HTTP ' + r.status);
                              return r.arrayBuffer();
                          });
    data.then(function(b) { return a.context.decodeAudioData(b); })
        .then(function(buffer) {
            a.buffers[key] = buffer;
            a.note('decoded', key);
            // A tune asked for while it was still loading starts where it would be now.
            if (a.tune && a.tune.name === key) a.startTune();
        })
        .catch(function(e) {
            delete a.loading[key];
            console.error('zorvath: no sound ' + where + ': ' + e.message);
        });
});

EM_JS(int, zv_audio_has, (const char* name), {
    var a = window.zorvath.audio;
    return a.context && a.loading[UTF8ToString(name)] ? 1 : 0;
});

EM_JS(void, zv_music_play, (const char* name), {
    var a = window.zorvath.audio;
    if (!a.context) return;
    a.tune = { name: UTF8ToString(name), since: performance.now() };
    a.startTune();
});

EM_JS(void, zv_music_stop, (), {
    var a = window.zorvath.audio;
    if (!a.context) return;
    a.tune = null;
    a.startTune();
});

EM_JS(void, zv_effect_play, (const char* name), {
    var a = window.zorvath.audio;
    if (!a.context) return;
    if (a.effect) { a.effect.stop(); a.effect = null; }
    var buffer = a.buffers[UTF8ToString(name)];
    if (!buffer || !a.unlocked) return;
    var source = a.context.createBufferSource();
    source.buffer = buffer;
    source.connect(a.effectGain);
    source.start(0);
    a.effect = source;
    a.note('effect', UTF8ToString(name));
});
EM_JS(void, zv_audio_volumes, (int music, int effects, int toggleMute), {
    var a = window.zorvath.audio;
    if (!a.context) return;
    if (music >= 0) a.volumes.music = music / 100;
    if (effects >= 0) a.volumes.effects = effects / 100;
    if (toggleMute) a.volumes.muted = !a.volumes.muted;
    a.applyVolumes();
    a.note(a.volumes.muted ? 'muted' : 'volumes', "");
});

// A pause holds the sound where it is; the tune's start moves on by the pause, so a tune
// started again later (at the first gesture) starts where the game's clock says it is.
EM_JS(void, zv_audio_hold, (int held), {
    var a = window.zorvath.audio;
    if (!a.context) return;
    if (held) {
        a.heldAt = performance.now();
        if (a.unlocked) a.context.suspend();
    } else if (a.heldAt !== undefined) {
        if (a.tune) a.tune.since += performance.now() - a.heldAt;
        a.heldAt = undefined;
        if (a.unlocked && !document.hidden) a.context.resume();
    }
    a.note(held ? 'hold' : 'go on', "");
});
// clang-format on

namespace zv {
namespace {

namespace fs = std::filesystem;

class WebAudio : public Audio {
   public:
    // Every tune and effect of the folder starts loading now, so that none is late when the
    // game first asks for it.
    WebAudio(Backend& backend, const std::string& folder) : backend_(backend) {
        zv_audio_start();
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(folder, ec)) {
            const fs::path& p = entry.path();
            const std::string name = p.stem().string();
            if (p.extension() == ".mid") {
                zv_audio_load(name.c_str(), (name + ".mp3").c_str(), nullptr, 0);
            } else if (p.extension() == ".wav" && Check(p.string()).ok) {
                const std::string bytes = ReadWholeFile(p.string()).value_or("");
                zv_audio_load(name.c_str(), p.string().c_str(),
                              reinterpret_cast<const std::uint8_t*>(bytes.data()),
                              static_cast<int>(bytes.size()));
            }
        }
    }

    void CloseAll() override {
        zv_music_stop();
        opened_.clear();
    }

    bool OpenMusic(const std::string& path) override {
        opened_.clear();
        std::error_code ec;
        const std::string name = fs::path(path).stem().string();
        if (!fs::is_regular_file(path, ec) || zv_audio_has(name.c_str()) == 0) return false;
        opened_ = name;
        return true;
    }

    bool PlayMusic() override {
        if (opened_.empty()) return false;
        zv_music_play(opened_.c_str());
        return true;
    }

    void PlayEffect(const std::string& path, bool wait) override {
        const WavCheck& c = Check(path);
        zv_effect_play(c.ok ? fs::path(path).stem().string().c_str() : "");
        if (!wait || !c.ok) return;
        // The page's clock runs on while the sound plays; the wait is the sound's length.
        Backend::WakeUp end;
        end.at = backend_.Ticks() + c.lengthMs;
        backend_.Sleep(end);
    }

    void SetVolumes(int music, int effects) override {
        zv_audio_volumes(std::clamp(music, 0, 100), std::clamp(effects, 0, 100), 0);
    }
    void ToggleMute() override { zv_audio_volumes(-1, -1, 1); }
    void PauseSound(bool paused) override { zv_audio_hold(paused ? 1 : 0); }

   private:
    // Checked once per file; a refused one is named once and plays as silence.
    const WavCheck& Check(const std::string& path) {
        auto it = checks_.find(path);
        if (it != checks_.end()) return it->second;
        WavCheck c = CheckWav(path);
        if (!c.ok) SayWavRefused(path, c.why);
        return checks_.emplace(path, std::move(c)).first->second;
    }

    Backend& backend_;
    std::string opened_;
    std::map<std::string, WavCheck> checks_;
};

}  // namespace

std::unique_ptr<Audio> MakeWebAudio(Backend& backend, const std::string& folder) {
    return std::make_unique<WebAudio>(backend, folder);
}

}  // namespace zv
