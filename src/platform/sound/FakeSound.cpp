/*
 * Appends each requested file to played and always reports success.
 */
#include "platform/sound/FakeSound.h"

bool FakeSound::PlayWave(const QString& file) {
    played << file;
    return true;
}
