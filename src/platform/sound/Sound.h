#pragma once
// Playing a WAV file in the background, behind an interface: the program starts the system's player
// (`aplay -q FILE`, package alsa-utils), tests install a FakeSound that only records the files.
// Sound is a courtesy: a missing player, file or audio device stays silent and never stops the caller.

#include <QString>

#include <memory>

class SoundService {
public:
    virtual ~SoundService() = default;
    // Starts playing file and returns at once; false when nothing was started.
    virtual bool PlayWave(const QString& file) = 0;
};

// Installs service (nullptr: the system player again) and returns the previous one.
std::shared_ptr<SoundService> SetSoundService(std::shared_ptr<SoundService> service);
SoundService& CurrentSoundService();

namespace Sound {
// Through the installed service; an empty or missing file plays nothing.
bool PlayWaveAsync(const QString& file);
} // namespace Sound
