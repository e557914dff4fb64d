/*
 * Plays WAV files through a replaceable process-wide service, defaulting to a detached aplay
 * process. PlayWaveAsync filters out empty or missing files before any service sees them.
 */
#include "platform/sound/Sound.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace {

// The system player, started detached so that nothing waits for the sound to end; its messages (no
// audio device, a file it cannot read) go nowhere.
class AplaySound final : public SoundService {
public:
    bool PlayWave(const QString& file) override {
        // A missing file or a missing player returns false before any process is set up.
        if (file.isEmpty() || !QFileInfo(file).isFile())
            return false;
        const QString player = QStandardPaths::findExecutable(QStringLiteral("aplay"));
        if (player.isEmpty())
            return false;
        QProcess process;
        process.setProgram(player);
        process.setArguments({QStringLiteral("-q"), file});
        process.setStandardInputFile(QProcess::nullDevice());
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setStandardErrorFile(QProcess::nullDevice());
        // True means the player was started, not that the sound was heard; the detached player is
        // not tied to this QProcess object.
        return process.startDetached();
    }
};

std::shared_ptr<SoundService>& slot() {
    static std::shared_ptr<SoundService> service;
    return service;
}

} // namespace

std::shared_ptr<SoundService> SetSoundService(std::shared_ptr<SoundService> service) {
    std::shared_ptr<SoundService> previous = std::move(slot());
    slot() = std::move(service);
    return previous;
}

SoundService& CurrentSoundService() {
    std::shared_ptr<SoundService>& current = slot();
    // Created on first use, and again after nullptr was installed.
    if (!current)
        current = std::make_shared<AplaySound>();
    return *current;
}

namespace Sound {
bool PlayWaveAsync(const QString& file) {
    // Repeats the file check, so an installed service, fakes included, never receives an empty or
    // missing file.
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return false;
    return CurrentSoundService().PlayWave(file);
}
} // namespace Sound
