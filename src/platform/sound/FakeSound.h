#pragma once

#include "platform/sound/Sound.h"

#include <QStringList>

// Records the files it is asked to play; plays nothing.
class FakeSound final : public SoundService {
public:
    bool PlayWave(const QString& file) override;

    QStringList played;
};
