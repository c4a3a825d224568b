#pragma once
// Sounds of the station: a WAV file when it exists, else the default beep. Sound never
// raises. The backend does the playing; tests use the recording one.
#include <sys/types.h>
#include <string>
#include <vector>

#include "platform/io/path_map.h"

namespace korva::io {

class SoundBackend {
public:
    virtual ~SoundBackend() = default;
    // Starts playing a file that exists; returns at once.
    virtual void play_file(const std::string& path) = 0;
    virtual void beep() = 0;
};

// Plays through the ALSA player (aplay), the beep as the terminal bell.
class SystemSound : public SoundBackend {
public:
    ~SystemSound() override;
    void play_file(const std::string& path) override;
    void beep() override;

private:
    void reap();
    std::vector<pid_t> players_;
};

// Remembers what was asked: "play <path>" and "beep", in order.
class RecordingSound : public SoundBackend {
public:
    void play_file(const std::string& path) override { played.push_back("play " + path); }
    void beep() override { played.push_back("beep"); }
    std::vector<std::string> played;
};

class Sound {
public:
    Sound(SoundBackend& backend, const PathMap& paths) : backend_(backend), paths_(paths) {}

    // Whether the file (a Windows or real path) exists.
    bool exists(const std::string& path) const;
    // Plays the file when it exists, else beeps.
    void play(const std::string& path);
    void beep();

private:
    SoundBackend& backend_;
    const PathMap& paths_;
};

}  // namespace korva::io
