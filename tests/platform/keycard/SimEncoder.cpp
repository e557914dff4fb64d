// A simulated key-card encoder: the lock vendor's library calls with plain C linkage, holding one card
// in memory. Tests (and the demo lock) load it in place of the vendor's library; tests steer it through
// SimulatorControl, which the program never resolves.
//
// Card data (128 hexadecimal characters, counted from 1): 1-6 "551501", 7 "0", 8 the card type, 9-10
// and 11-14 the hotel id (high and low part), 15-24 the begin time and 33-42 the end time
// ("YYMMDDHHMM"), 25-32 the card number ("FFFFFFFF" on a blank card), 43-50 the lock number.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <map>
#include <string>

namespace {

constexpr int kCardLength = 128;

struct Sim {
    std::string card;
    std::map<std::string, int> failures; // export -> result it gives
    std::string log;
};

std::string freshCard(int hotelId, const char* cardNo) {
    char head[64];
    std::snprintf(head, sizeof head, "5515010F%02X%04X%s%s%s%s", (hotelId >> 16) & 0xFF, hotelId & 0xFFFF, "0000000000",
                  cardNo, "0000000000", "00000000");
    std::string card = head;
    card.resize(kCardLength, '0');
    return card;
}

Sim& sim() {
    static Sim s{freshCard(65537, "00000042"), {}, {}};
    return s;
}

// "clean" when the n bytes the caller gave are all zero, as the caller zero-fills them before a call.
const char* cleanness(const char* buffer, int n) {
    for (int i = 0; i < n; ++i)
        if (buffer[i] != 0)
            return "dirty";
    return "clean";
}

void note(const std::string& line) { sim().log += line + "\n"; }

int failure(const char* name) {
    auto it = sim().failures.find(name);
    return it == sim().failures.end() ? 0 : it->second;
}

int cardHotel(const std::string& card) {
    if (card.size() < 14)
        return -1;
    // strtol, not stol: nothing may throw across the C calls.
    return static_cast<int>(std::strtol(card.substr(8, 2).c_str(), nullptr, 16) * 65536 +
                            std::strtol(card.substr(10, 4).c_str(), nullptr, 16));
}

[[maybe_unused]] void put(std::string& card, int from, const std::string& text) {
    card.replace(from - 1, text.size(), text);
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) int initializeUSB(std::uint8_t encoderType) {
    note("initializeUSB " + std::to_string(encoderType));
    return failure("initializeUSB");
}

__attribute__((visibility("default"))) int ReadCard(std::uint8_t encoderType, char* cardData) {
    note("ReadCard " + std::to_string(encoderType) + " " + cleanness(cardData, kCardLength + 1));
    if (int f = failure("ReadCard"))
        return f;
    std::memset(cardData, 0, kCardLength + 1);
    std::memcpy(cardData, sim().card.data(), std::min<std::size_t>(sim().card.size(), kCardLength));
    return 0;
}

#ifndef SIM_WITHOUT_GUESTCARD // a library missing one of its exports, for the loader's test
__attribute__((visibility("default"))) int GuestCard(std::uint8_t encoderType, int hotelId, int cardNo, int a, int b,
                                                     std::uint8_t c, char* beginTime, char* endTime, char* lockNo,
                                                     char* cardData) {
    note("GuestCard " + std::to_string(encoderType) + " " + std::to_string(hotelId) + " " + std::to_string(cardNo) +
         " " + std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c) + " " + beginTime + " " + endTime +
         " " + lockNo + " " + cleanness(cardData, kCardLength + 1));
    if (int f = failure("GuestCard"))
        return f;
    char number[16];
    std::snprintf(number, sizeof number, "%08d", cardNo);
    std::string lock(lockNo);
    lock = lock.size() > 8 ? lock.substr(lock.size() - 8) : std::string(8 - lock.size(), '0') + lock;
    std::string card = freshCard(hotelId, number);
    put(card, 8, "6");
    put(card, 15, std::string(beginTime).substr(0, 10));
    put(card, 33, std::string(endTime).substr(0, 10));
    put(card, 43, lock);
    sim().card = card;
    std::memcpy(cardData, card.data(), kCardLength);
    cardData[kCardLength] = 0;
    return 0;
}
#endif

__attribute__((visibility("default"))) int CardErase(std::uint8_t encoderType, int hotelId, char* cardData) {
    note("CardErase " + std::to_string(encoderType) + " " + std::to_string(hotelId) + " " +
         std::string(cardData, strnlen(cardData, kCardLength)));
    if (int f = failure("CardErase"))
        return f;
    if (hotelId != cardHotel(sim().card))
        return 5;
    sim().card = freshCard(hotelId, sim().card.substr(24, 8).c_str());
    return 0;
}

__attribute__((visibility("default"))) int GetCardTypeByCardDataStr(char* cardData, char* cardType) {
    note(std::string("GetCardTypeByCardDataStr ") + cleanness(cardType, 1));
    if (int f = failure("GetCardTypeByCardDataStr"))
        return f;
    if (strnlen(cardData, kCardLength) < 8)
        return 2;
    *cardType = cardData[7];
    return 0;
}

__attribute__((visibility("default"))) int GetGuestETimeByCardDataStr(int hotelId, char* cardData, char* eTime) {
    note("GetGuestETimeByCardDataStr " + std::to_string(hotelId) + " " + cleanness(eTime, 18));
    if (int f = failure("GetGuestETimeByCardDataStr"))
        return f;
    const std::string card(cardData, strnlen(cardData, kCardLength));
    if (card.size() < 42 || card[7] != '6')
        return 6;
    if (hotelId != cardHotel(card))
        return 5;
    std::memcpy(eTime, card.data() + 32, 10);
    eTime[10] = 0;
    return 0;
}

__attribute__((visibility("default"))) int GetDLLVersion(char* version) {
    if (version)
        std::strcpy(version, "sim 1");
    return 0;
}

__attribute__((visibility("default"))) int GetGuestLockNoByCardDataStr(char* cardData, char* lockNo) {
    if (lockNo && cardData && strnlen(cardData, kCardLength) >= 50) {
        std::memcpy(lockNo, cardData + 42, 8);
        lockNo[8] = 0;
    }
    return 0;
}

// Steering for tests: "reset", "card <data>" (any text as the card), "fail <export> <result>" (0 heals),
// "log" (the calls so far, one a line, then forgotten), "data" (the card held).
__attribute__((visibility("default"))) void SimulatorControl(const char* command, char* reply, int replySize) {
    std::string cmd(command);
    std::string answer;
    if (cmd == "reset") {
        sim() = Sim{freshCard(65537, "00000042"), {}, {}};
    } else if (cmd.rfind("card ", 0) == 0) {
        sim().card = cmd.substr(5);
    } else if (cmd.rfind("fail ", 0) == 0) {
        const std::size_t space = cmd.find(' ', 5);
        if (space != std::string::npos)
            sim().failures[cmd.substr(5, space - 5)] = std::atoi(cmd.c_str() + space + 1);
    } else if (cmd == "log") {
        answer = sim().log;
        sim().log.clear();
    } else if (cmd == "data") {
        answer = sim().card;
    }
    if (reply && replySize > 0) {
        std::strncpy(reply, answer.c_str(), replySize - 1);
        reply[replySize - 1] = 0;
    }
}

} // extern "C"
