// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "shell/trace.h"

#include <charconv>
#include <stdexcept>

#include "base/utf8_path.h"
#include "field/occupancy.h"
#include "game/man.h"

namespace zv {
namespace {

// A line of JSON built member by member; numbers only, besides a few fixed strings.
class Json {
   public:
    explicit Json(const char* ev) {
        s_ = "{\"ev\":\"";
        s_ += ev;
        s_ += '"';
    }
    Json& Int(const char* name, std::int64_t v) {
        Name(name);
        s_ += std::to_string(v);
        return *this;
    }
    Json& Str(const char* name, const std::string& v) {
        Name(name);
        String(v);
        return *this;
    }
    template <typename T>
    Json& Ints(const char* name, const T* v, int n) {
        Name(name);
        s_ += '[';
        for (int i = 0; i < n; ++i) {
            if (i) s_ += ',';
            s_ += std::to_string(v[i]);
        }
        s_ += ']';
        return *this;
    }
    Json& Doubles(const char* name, const std::vector<double>& v) {
        Name(name);
        s_ += '[';
        for (size_t i = 0; i < v.size(); ++i) {
            if (i) s_ += ',';
            Double(v[i]);
        }
        s_ += ']';
        return *this;
    }
    Json& Real(const char* name, double v) {
        Name(name);
        Double(v);
        return *this;
    }
    // Raw JSON text as the value of a member.
    Json& Raw(const char* name, const std::string& json) {
        Name(name);
        s_ += json;
        return *this;
    }
    std::string Done() { return s_ + "}\n"; }

    // The same builder without the "ev" member, for nested objects.
    static Json Object() { return Json(); }
    std::string Inner() { return s_ + "}"; }

   private:
    Json() : s_("{") {}
    void Name(const char* name) {
        if (s_.size() > 1) s_ += ',';
        s_ += '"';
        s_ += name;
        s_ += "\":";
    }
    void Double(double v) {
        char buf[32];
        const auto res = std::to_chars(buf, buf + sizeof buf, v);
        s_.append(buf, res.ptr);
    }
    void String(const std::string& v) {
        s_ += '"';
        for (const char c : v) {
            if (c == '"' || c == '\\') {
                s_ += '\\';
                s_ += c;
            } else if (static_cast<unsigned char>(c) < 0x20) {
                char esc[8];
                std::snprintf(esc, sizeof esc, "\\u%04x", c);
                s_ += esc;
            } else {
                s_ += c;
            }
        }
        s_ += '"';
    }

    std::string s_;
};

std::string StateJson(const GameRecord& v) {
    Json j = Json::Object();
    j.Int("CharX", v.CharX).Int("CharTX", v.CharTX).Int("CharY", v.CharY);
    j.Int("GroundY", v.GroundY).Int("LaneBase", v.LaneBase).Ints("Anim", v.Anim, 6);
    j.Int("Jumping", v.Jumping).Int("VelY", v.VelY).Int("LastTick", v.LastTick);
    j.Int("NowTick", v.NowTick).Int("WaveNo", v.WaveNo).Int("Level", v.Level);
    j.Ints("HiSlots", v.HiSlots, kHiSlots).Int("BestDist", v.BestDist);
    j.Ints("ObjX", v.ObjX, kSlots).Ints("ObjCol", v.ObjCol, kSlots);
    j.Ints("ObjY", v.ObjY, kSlots).Ints("ObjKind", v.ObjKind, kSlots);
    j.Ints("ChaserKind", v.ChaserKind, kChasers).Ints("ChaserY", v.ChaserY, kChasers);
    j.Int("NextObj", v.NextObj).Int("Roll", v.Roll).Int("WaveDue", v.WaveDue);
    j.Int("ScrollX", v.ScrollX).Int("ScrollY", v.ScrollY).Int("Distance", v.Distance);
    j.Int("DigDiv", v.DigDiv).Int("Digit", v.Digit).Int("DigRest", v.DigRest);
    j.Int("GameState", v.GameState).Int("DeathRow", v.DeathRow);
    return j.Inner();
}

// Every marked pixel of the occupancy map, row by row.
std::string MapJson(const Surface& map) {
    std::string s = "[";
    for (int y = 0; y < map.DrawHeight(); ++y) {
        for (int x = 0; x < map.DrawWidth(); ++x) {
            const Pixel p = map.Get(x, y);
            if (p == kMapEmpty) continue;
            const char* kind = p == kMapHole    ? "hole"
                               : p == kMapBlock ? "block"
                               : p == kMapHeal  ? "heal"
                                                : "other";
            if (s.size() > 1) s += ',';
            s += "[" + std::to_string(x) + "," + std::to_string(y) + ",\"" + kind + "\"]";
        }
    }
    return s + "]";
}

const char* CauseName(std::int16_t deathRow) {
    switch (deathRow) {
        case kFall:
            return "fall";
        case kCrash:
            return "crash";
        case kExhaustion:
            return "exhaustion";
        default:
            return "unknown";
    }
}

}  // namespace

Trace::Trace(const std::string& path) : path_(path) {
    std::string why;
    if (!file_.Open(PathOf(path), why)) {
        throw std::runtime_error("cannot create the trace " + path + ": " + why);
    }
}

// A run that ends in a fault keeps the trace of what it did, as one that ends well does.
Trace::~Trace() {
    std::string why;
    if (file_.IsOpen()) file_.Commit(why);
}

void Trace::Close() {
    if (!file_.IsOpen()) return;
    std::string why;
    if (failed_) {
        file_.Abandon();
        throw std::runtime_error("could not write the trace " + path_);
    }
    if (!file_.Commit(why))
        throw std::runtime_error("could not write the trace " + path_ + ": " + why);
}

void Trace::Emit(const std::string& line) {
    if (!file_.IsOpen()) return;
    if (std::fwrite(line.data(), 1, line.size(), file_.Stream()) != line.size()) failed_ = true;
}

void Trace::Attach(Man& m) {
    auto now = [&m] { return static_cast<std::int64_t>(m.be.Ticks()); };

    m.rng.onDraw = [this, then = std::move(m.rng.onDraw)](double r) {
        draws_.push_back(r);
        if (then) then(r);
    };
    m.vamo.onMusic = [this, now, then = std::move(m.vamo.onMusic)](const std::string& name,
                                                                   std::int32_t len) {
        Emit(Json("music").Int("t", now()).Str("name", name).Int("len", len).Done());
        if (then) then(name, len);
    };
    m.vamo.onEffect = [this, now, then = std::move(m.vamo.onEffect)](const std::string& name,
                                                                     std::int16_t wait) {
        Emit(Json("effect").Int("t", now()).Str("name", name).Int("wait", wait != 0).Done());
        if (then) then(name, wait);
    };

    Chain(m.hooks.onLoad, [this, &m] {
        Json load("load");
        load.Int("BestDist", m.v.BestDist).Ints("HiSlots", m.v.HiSlots, kHiSlots);
        // Only an assisted run says so, so the trace of the designed game stays as it was.
        if (m.Assisted()) load.Int("assist", 1);
        Emit(load.Done());
    });
    Chain(m.hooks.onStart, [this, &m, now] {
        frameOfGame_ = 0;
        Emit(Json("start")
                 .Int("game", m.gamesStarted)
                 .Int("t", now())
                 .Doubles("draws", draws_)
                 .Ints("ChaserKind", m.v.ChaserKind, kChasers)
                 .Done());
        draws_.clear();
    });
    // The frame in which a death is found is written before the death sequence runs, with
    // its cause; the rest of that turn runs on the reset state and gets no record of its own.
    auto frame = [this, &m](const char* cause) {
        // Exhaustion is found before the runner step reads anything.
        const FrameInput in =
            cause != nullptr && m.v.DeathRow == kExhaustion ? FrameInput{} : m.lastInput;
        Json input = Json::Object();
        input.Int("left", in.left)
            .Int("right", in.right)
            .Int("space", in.space)
            .Ints("joy", in.joy, 3)
            .Int("btn", m.joy.JoyBtn);
        Json record("frame");
        record.Int("game", m.gamesStarted).Int("n", ++frameOfGame_).Int("t", m.v.LastTick);
        if (cause != nullptr) record.Str("cause", cause);
        Emit(record.Raw("in", input.Inner())
                 .Doubles("draws", draws_)
                 .Real("LIFE", m.LIFE.width)
                 .Raw("state", StateJson(m.v))
                 .Raw("map", MapJson(m.MAP))
                 .Done());
        draws_.clear();
    };
    Chain(m.hooks.onDeath, [this, &m, frame] {
        frame(CauseName(m.v.DeathRow));
        deathWritten_ = true;
    });
    Chain(m.hooks.onFrame, [this, frame] {
        if (!deathWritten_) frame(nullptr);
        deathWritten_ = false;
    });
    Chain(m.hooks.onDie, [this, &m, now] {
        Emit(Json("die")
                 .Int("game", m.gamesStarted)
                 .Int("t", now())
                 .Str("cause", CauseName(m.v.DeathRow))
                 .Int("DeathRow", m.v.DeathRow)
                 .Int("Distance", m.v.Distance)
                 .Int("BestDist", m.v.BestDist)
                 .Ints("HiSlots", m.v.HiSlots, kHiSlots)
                 .Doubles("draws", draws_)
                 .Done());
        draws_.clear();
    });
    Chain(m.hooks.onTitle, [this, &m, now] {
        Emit(Json("title")
                 .Int("game", m.gamesEnded)
                 .Int("t", now())
                 .Doubles("draws", draws_)
                 .Done());
        draws_.clear();
    });
    Chain(m.hooks.onEnd, [this, now] { Emit(Json("end").Int("t", now()).Done()); });
}

}  // namespace zv
