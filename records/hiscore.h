// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The best-distance file, "Pelto.HDat": 61 lines of numbers, one of which carries the best
// distance (plus an offset); the rest are decoys drawn afresh at every save.
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "common/game_record.h"
#include "common/rng.h"

namespace zv {

class BestDistanceFile {
   public:
    // programDir: where the file lives when that folder can be written; dataDir: the
    // player's data folder, used otherwise (may be empty). With saveInProgramDir false (an
    // installed game) the program's folder is only read from: the data folder is used even
    // when the program's folder could be written, and without one nothing is saved.
    BestDistanceFile(std::string programDir, std::string dataDir, bool saveInProgramDir = true);

    // Reads the slots and derives BestDist; any trouble just leaves values as they were. A
    // file that is there but cannot be read says so in one line, and no save replaces it.
    // While the data folder holds no file yet, a file beside the program is read instead,
    // so the record of a read-only copy or an earlier install carries over. Temporary files
    // left by a save that was killed are removed first.
    void HISCORE(GameRecord& v);
    // Raises BestDist to Distance, reseeds, refills the slots and replaces the file whole.
    // A save that cannot be written says so in one line on stderr, once while the cause
    // lasts; play goes on. So does one whose folder another program holds locked for longer
    // than a save can take. `closing` is asked while it waits for the lock: when it says the
    // run is to end, the save is given up, the file left as it was, and false returned.
    bool HISAVE(GameRecord& v, Rng& rng, const std::function<void()>& reseed,
                const std::function<bool()>& closing = {});

    // Where the next read or save goes; "" when a save has nowhere to go (an installed game
    // without a data folder).
    std::string PathInUse() const;

    // Slot 43 carries the best distance. The offset is positive so that a missing file gives
    // a best of -2718, which any game beats, and small so the real line looks like a decoy
    // for ordinary distances. BestDist is never below -kOffset, so BestDist + kOffset >= 0;
    // it only overflows past 2^31 - 2719 frames, and then it is held at INT32_MAX.
    static constexpr int kRealSlot = 43;
    // The file's name, in the program's folder or the data folder.
    static constexpr const char* kName = "Pelto.HDat";
    static constexpr std::int32_t kOffset = 2718;

    // The decoy made from the draw r in [0, 1): 15000 r - 5001, nearest, ties to even.
    static std::int32_t Decoy(double r);

    // Test seam: asked before each step of writing a save (0 opens the temporary file,
    // 1..61 write the lines, then the sync, the close and the rename); true fails that step.
    std::function<bool(int step)> writeFault;

   private:
    struct Target {
        std::filesystem::path file;
        bool inProgramDir = true;
    };
    const Target& Choose() const;
    bool WriteWhole(const std::filesystem::path& target, const GameRecord& v,
                    std::string& why) const;

    std::string programDir_;
    std::string dataDir_;
    mutable std::optional<Target> target_;
    std::optional<std::string> unreadable_;  // why the file that is there could not be read
    std::string lastFailure_;
    bool saveInProgramDir_;
};

}  // namespace zv
