// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "game/man.h"

#include <utility>

#include "common/drawing.h"
#include "game/gamet.h"
#include "sound/evt3.h"

namespace zv {
namespace {

// The window colour that the never-seen surfaces take; it shows nowhere.
constexpr Pixel kWindowColour = Rgb(212, 208, 200);

constexpr const char* kTitleMusic = "opening";
constexpr std::int32_t kTitleMusicLength = 45748;
constexpr const char* kPlayMusic = "VamoM";
constexpr std::int32_t kPlayMusicLength = 38621;

// The strip where PRESS SPACE KEY goes on the title.
constexpr int kStripX = 265, kStripY = 209, kStripW = 137, kStripH = 17;

}  // namespace

Man::Man(Backend& backend, Audio& audio, const ManOptions& options)
    : Man(backend, audio, options, LoadPictureSet(options.assetDir, options.language)) {}

Man::Man(Backend& backend, Audio& audio, const ManOptions& options, PictureSet pictures)
    : be(backend),
      loop(backend),
      win(backend),
      Star(616, 384, 409, 257, Border::Sunken, kBlack),
      MAS{Surface(0, -24, 409, 257, Border::Sunken, kBlack),         // the display
          Surface(8, 312, 149, 17, Border::None, kWindowColour),     // the back buffer
          Surface(464, 144, 419, 260, Border::None, kWindowColour),  // the road
          Surface(504, 72, 413, 261, Border::Sunken, kBlack)},       // game over
      MAP(424, 232, 17, 17, Border::Flat, kWhite),
      Picture1(48, 240, 353, 9, Border::Flat, kWhite),
      pic(std::move(pictures.sheets)),
      vamo(backend, audio, options.assetDir),
      hiFile(options.programDir, options.dataDir, options.saveInProgramDir),
      frame{MAS[0], MAS[1], MAS[2], MAP, pic, input, rng, lastInput},
      seed_(options.seed),
      language_(options.language),
      assist_(options.assist) {
    Star.LayPicture(pictures.sky);
    MAS[2].LayPicture(pictures.road);
    // Reads above or right of the road continue its own repeat, so the top rows of a
    // scrolled frame show road rather than whatever the back buffer last held.
    MAS[2].SetRepeat(15, -30);
    MAS[3].LayPicture(pictures.gameOver);
    pic.Non = Surface(0, 0, 33, 65, Border::None, kWhite);
    Image1.picture = std::move(pictures.Image1);
    Image1.left = 8;
    Image1.top = 232;
    be.SetIcon(pictures.icon);
    be.SetPauseSign(pictures.pause);

    LIFE.host = &Picture1;
    LIFE.width = kFullLife;
    LIFE.height = 8;
    LIFE.fill = Rgb(0, 255, 0);
    LIFE.outline = Rgb(0, 192, 0);

    win.SetStacking({&Star, &MAS[3], &MAP, &MAS[2], &MAS[1], &MAS[0], &Picture1});
    win.SetBar(&LIFE);
    win.SetLabel(&Image1);

    SAB = &loop.AddTimer([this] { SabTimer(); }, 1);
    ALL = &loop.AddTimer([this] { StartPoll(); }, 0, TimerKind::PollsInput);
    loop.SetCloseHandler([this] { Unload(); });
    vamo.pump = [this] { Pump(); };
}

std::string Man::Caption() const {
    return BestDistanceCaption(language_, v.BestDist);
}

void Man::SetCaption() {
    be.SetCaption(Caption());
}

void Man::Reseed() {
    // With a fixed seed every reseed still gives a new sequence, derived from the seed.
    const std::uint64_t s = seed_ ? *seed_ * 0x9E3779B97F4A7C15ull + reseeds_ : be.ClockSeed();
    ++reseeds_;
    rng.Seed(s);
}

void Man::Load() {
    hiFile.HISCORE(v);
    if (hooks.onLoad) hooks.onLoad();
    joy.JoyInit(be);
    SetCaption();
    Star.Move(0, 0);
    vamo.PlayMusic(kTitleMusic, kTitleMusicLength);
    pic.Non.Resize(447, 249);
    // The back buffer must hold the display's outer size, the road surface its picture.
    const int w = MAS[0].Width() + 10, h = MAS[0].Height() + 3;
    MAS[1].Resize(w, h);
    MAS[2].Resize(w, h);
    Reseed();
    WhiteStamp(Star, 0, 0, 447, 249, pic.TITL, pic.Non);
    InvertRect(Star, kStripX, kStripY, kStripW, kStripH, pic.Non);
    be.ShowWindow();
    Refresh();
}

void Man::SabTimer() {
    InvertRect(Star, kStripX, kStripY, kStripW, kStripH, pic.Non);
    Refresh();
    WhiteStamp(Star, kStripX, kStripY, kStripW, kStripH, pic.Lasts, pic.Non);
    Refresh();
    loop.SetInterval(*SAB, 0);
    loop.SetInterval(*ALL, 1);
}

void Man::StartPoll() {
    joy.JoyDir(be);
    const bool space = Held(Key::Space);
    if (!space && joy.JoyBtn == 0) return;
    SetUpGame();
    ++gamesStarted;
    if (hooks.onStart) hooks.onStart();
    Refresh();
    Gamet(*this);
}

void Man::SetUpGame() {
    v.GameState = kRunning;
    be.SetPlaying(true);
    loop.SetInterval(*ALL, 0);
    MAS[2].SetHeight(400);
    MAS[1].SetHeight(400);
    v.Anim[kAnimStep] = 26;
    v.CharX = 160;
    v.CharY = 180;
    v.CharTX = v.CharX;
    v.GroundY = v.CharY;
    v.LaneBase = 15;
    v.Anim[kScrollStep] = 3;
    LIFE.visible = true;
    LIFE.width = kFullLife;
    vamo.PlayMusic(kPlayMusic, kPlayMusicLength);
    Star.visible = false;
    for (int i = 0; i < kChasers; ++i) {
        v.ChaserKind[i] = W16(static_cast<int>(2 * rng.Next()));
        v.ChaserY[i] = 231;
    }
}

void Man::NewGame() {
    SetCaption();
    MAS[3].visible = false;
    Star.visible = true;
    LIFE.visible = true;
    vamo.PlayMusic(kTitleMusic, kTitleMusicLength);
    Image1.visible = true;
    v.CharX = v.CharTX = v.CharY = v.GroundY = v.LaneBase = 0;
    for (auto& a : v.Anim) a = 0;
    v.Jumping = v.VelY = 0;
    v.LastTick = v.NowTick = 0;
    v.WaveNo = v.Level = 0;
    for (int i = 0; i < kChasers; ++i) {
        v.ChaserKind[i] = W16(static_cast<int>(2 * rng.Next()));
        v.ChaserY[i] = 231;
    }
    for (int i = 0; i < kSlots; ++i) v.ObjX[i] = v.ObjCol[i] = v.ObjY[i] = v.ObjKind[i] = 0;
    v.NextObj = v.Roll = v.WaveDue = v.ScrollX = v.ScrollY = 0;
    v.Distance = v.DigDiv = v.Digit = v.DigRest = 0;
    v.GameState = kBackAtTitle;
    v.DeathRow = 0;
    ++gamesEnded;
    Refresh();
    if (hooks.onTitle) hooks.onTitle();
}

void Man::Unload() {
    vamo.CloseAll();
    if (hooks.onEnd) hooks.onEnd();
}

void Man::Evt3() {
    zv::Evt3(vamo, be);
}

}  // namespace zv
