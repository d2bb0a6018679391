// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

/* The least a program can do to keep up what the game keeps up: the game's window at the
   same scale, drawn through the same software renderer, one 409 x 253 streaming texture
   updated and presented every frame period, and a WAV looping on SDL's audio device at the
   game's mixer settings, copied into the device's buffer as the game's mixer does.
   bench/window_figures.py sets the game's use of a core against it.

       window_floor [--still] [--period MS] [--scale N] [--wav FILE]
       window_floor --probe-audio

   --still keeps the picture as it is (the title's floor); otherwise a few rows change every
   frame. On a close (SIGTERM too) it says on stderr how many frames it drew and how many
   began in their due millisecond. --probe-audio only opens the audio device and says which
   driver it got. */
#include <SDL.h>
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

enum { kWidth = 409, kHeight = 253 };
/* The game's mixer: 44.1 kHz, 16-bit stereo, 1024 frames a buffer. */
enum { kRate = 44100, kChannels = 2, kBufferFrames = 1024 };
/* How many rows change each frame, in a band that moves down the picture. */
enum { kChangedRows = 6 };

static Uint32 pixels[kWidth * kHeight];

static long long NowNs(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (long long)t.tv_sec * 1000000000LL + t.tv_nsec;
}

/* Sleeps until the monotonic clock reads `ns`; a signal does not cut the wait short. */
static void SleepUntilNs(long long ns) {
    struct timespec t = {(time_t)(ns / 1000000000LL), (long)(ns % 1000000000LL)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, NULL) == EINTR) {
    }
}

static int Fail(const char* what) {
    fprintf(stderr, "window_floor: %s: %s\n", what, SDL_GetError());
    SDL_Quit();
    return 1;
}

/* The looping sound: the WAV's samples, in the device's format, and where the loop is. */
static Uint8* tone = NULL;
static Uint32 tone_bytes = 0, tone_at = 0;
static SDL_AudioDeviceID device = 0;

static void Loop(void* unused, Uint8* stream, int bytes) {
    (void)unused;
    for (int i = 0; i < bytes; ++i) {
        stream[i] = tone_bytes > 0 ? tone[tone_at] : 0;
        if (tone_bytes > 0 && ++tone_at == tone_bytes) tone_at = 0;
    }
}

/* Opens the device as the game does; 0 on success, with the reason on stderr otherwise. */
static int OpenAudio(void) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        fprintf(stderr, "window_floor: no sound: %s\n", SDL_GetError());
        return 1;
    }
    SDL_AudioSpec want, have;
    SDL_zero(want);
    want.freq = kRate;
    want.format = AUDIO_S16SYS;
    want.channels = kChannels;
    want.samples = kBufferFrames;
    want.callback = Loop;
    device = SDL_OpenAudioDevice(NULL, 0, &want, &have, 0);
    if (device == 0) {
        fprintf(stderr, "window_floor: no sound: %s\n", SDL_GetError());
        return 1;
    }
    fprintf(stderr, "window_floor: audio driver %s\n", SDL_GetCurrentAudioDriver());
    return 0;
}

/* The WAV in the device's format (the game's renderings are already in it); 0 on success. */
static int LoadTone(const char* path) {
    SDL_AudioSpec wav;
    Uint8* buf = NULL;
    Uint32 len = 0;
    if (SDL_LoadWAV(path, &wav, &buf, &len) == NULL) return 1;
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, wav.format, wav.channels, wav.freq, AUDIO_S16SYS, kChannels,
                          kRate) < 0) {
        SDL_FreeWAV(buf);
        return 1;
    }
    cvt.len = (int)len;
    cvt.buf = SDL_malloc((size_t)len * (size_t)cvt.len_mult);
    if (cvt.buf == NULL) {
        SDL_FreeWAV(buf);
        return 1;
    }
    SDL_memcpy(cvt.buf, buf, len);
    SDL_FreeWAV(buf);
    if (SDL_ConvertAudio(&cvt) != 0) {
        SDL_free(cvt.buf);
        return 1;
    }
    tone = cvt.buf;
    tone_bytes = (Uint32)cvt.len_cvt & ~3u;
    return 0;
}

static void Usage(void) {
    fprintf(stderr,
            "usage: window_floor [--still] [--period MS] [--scale N] [--wav FILE]\n"
            "       window_floor --probe-audio\n");
}

int main(int argc, char** argv) {
    int still = 0, probe = 0, period = 40, scale = 1;
    const char* wav = NULL;
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        const int has_value = i + 1 < argc;
        if (strcmp(a, "--still") == 0) {
            still = 1;
        } else if (strcmp(a, "--probe-audio") == 0) {
            probe = 1;
        } else if (strcmp(a, "--period") == 0 && has_value) {
            period = atoi(argv[++i]);
        } else if (strcmp(a, "--scale") == 0 && has_value) {
            scale = atoi(argv[++i]);
        } else if (strcmp(a, "--wav") == 0 && has_value) {
            wav = argv[++i];
        } else {
            Usage();
            return 2;
        }
    }
    if (period < 1 || period > 1000 || scale < 1 || scale > 16) {
        fprintf(stderr, "window_floor: the period is 1 to 1000 ms and the scale 1 to 16\n");
        return 2;
    }
    if (probe) {
        const int failed = OpenAudio();
        if (!failed) SDL_CloseAudioDevice(device);
        SDL_Quit();
        return failed;
    }

    /* The game's hints, so that both draw the same way. */
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER | SDL_INIT_EVENTS) != 0) {
        return Fail("cannot start the video system");
    }
    SDL_Window* w = SDL_CreateWindow(
        "window floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth * scale,
        kHeight * scale, SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE);
    if (w == NULL) return Fail("cannot open the window");
    SDL_Renderer* r = SDL_CreateRenderer(w, -1, 0);
    if (r == NULL) return Fail("cannot draw into the window");
    SDL_RenderSetLogicalSize(r, kWidth, kHeight);
    SDL_RenderSetIntegerScale(r, SDL_TRUE);
    SDL_Texture* t =
        SDL_CreateTexture(r, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, kWidth, kHeight);
    if (t == NULL) return Fail("cannot make the window's picture");

    if (wav != NULL && OpenAudio() == 0) {
        if (LoadTone(wav) != 0) {
            fprintf(stderr, "window_floor: cannot play %s: %s\n", wav, SDL_GetError());
        }
        SDL_PauseAudioDevice(device, 0);
    }

    /* The title's blue, so that a look at the screen can tell the floor is up. */
    for (int i = 0; i < kWidth * kHeight; ++i) pixels[i] = 0x0005FF;
    SDL_ShowWindow(w);
    SDL_RaiseWindow(w);

    const long long ms = 1000000;
    const long long began = NowNs();
    long long due = 0; /* in ms since `began` */
    long long last = -1;
    long frames = 0, on_time = 0;
    for (;;) {
        SDL_Event e;
        int quit = 0;
        while (SDL_PollEvent(&e)) quit |= e.type == SDL_QUIT;
        if (quit) break;
        /* Counted as the game counts its frames: begun one period after the one before. */
        const long long tick = (NowNs() - began) / ms;
        if (last >= 0) on_time += tick - last == period;
        last = tick;
        ++frames;
        if (!still) {
            const int top = (int)(frames * kChangedRows % (kHeight - kChangedRows));
            const Uint32 colour = (Uint32)(frames * 0x010203) & 0xFFFFFF;
            for (int i = top * kWidth; i < (top + kChangedRows) * kWidth; ++i) pixels[i] = colour;
        }
        SDL_UpdateTexture(t, NULL, pixels, kWidth * 4);
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        SDL_RenderCopy(r, t, NULL, NULL);
        SDL_RenderPresent(r);
        due += period;
        /* A frame missed is let go rather than caught up, as the game does. */
        if (due <= tick) due = tick + period;
        SleepUntilNs(began + due * ms);
    }
    fprintf(stderr, "window_floor: %ld frames, %ld on time\n", frames, on_time);
    if (device != 0) SDL_CloseAudioDevice(device);
    SDL_free(tone);
    SDL_Quit();
    return 0;
}
