// What the command processor hands the menu program of the terminal: the
// chain's modes and the answers still owed survive the environment, and a
// damaged value is no value.
#include <termios.h>

#include <gtest/gtest.h>

#include "host/chainterminal.h"

namespace {

// Carries a record of terminal modes and outstanding answers through its text form and back, and
// searches raw input for the terminal's status answers. The first test fills an OwedTerminal with
// distinct values, so that a lost or swapped field shows, then spoils the resulting text and
// expects no record from it. The second walks one byte string from match to match, each search
// starting where the last one ended.
TEST(OwedTerminal, TheValueGivesBackWhatWasHandedAndADamagedOneNothing) {
    host::OwedTerminal o;
    o.device = "34816";
    o.owed = 2;
    o.askedAt = 123456789;
    o.reportFd = 7;
    o.modes.c_iflag = ICRNL | IXON;
    o.modes.c_oflag = OPOST | ONLCR;
    o.modes.c_cflag = CS8 | CREAD;
    o.modes.c_lflag = ISIG | ICANON | ECHO | ECHOE;
    for (int i = 0; i < NCCS; ++i) o.modes.c_cc[i] = static_cast<cc_t>(i * 7);
    // Set after c_cflag: Linux keeps speed bits in that word, and a later assignment would wipe
    // them.
    cfsetispeed(&o.modes, B38400);
    cfsetospeed(&o.modes, B9600);
    const std::string value = host::OwedTerminalValue(o);
    const auto back = host::ParseOwedTerminal(value);
    ASSERT_TRUE(back) << value;
    EXPECT_EQ(back->device, o.device);
    EXPECT_EQ(back->owed, 2);
    EXPECT_EQ(back->askedAt, o.askedAt);
    EXPECT_EQ(back->reportFd, 7);
    EXPECT_EQ(back->modes.c_iflag, o.modes.c_iflag);
    EXPECT_EQ(back->modes.c_oflag, o.modes.c_oflag);
    EXPECT_EQ(back->modes.c_cflag, o.modes.c_cflag);
    EXPECT_EQ(back->modes.c_lflag, o.modes.c_lflag);
    // Compared with what o itself reads back rather than B38400, since a C library may keep one
    // speed for both directions.
    EXPECT_EQ(cfgetispeed(&back->modes), cfgetispeed(&o.modes));
    EXPECT_EQ(cfgetospeed(&back->modes), B9600);
    for (int i = 0; i < NCCS; ++i) EXPECT_EQ(back->modes.c_cc[i], o.modes.c_cc[i]) << i;

    // In turn: empty, a character short, a digit too long, a field too many, an empty first field,
    // and a g opening the second field.
    for (const std::string& damaged :
         {std::string(), value.substr(0, value.size() - 1), value + "0", value + ":1", ":" + value.substr(value.find(':')),
          std::string(value).replace(value.find(':') + 1, 1, "g")})
        EXPECT_FALSE(host::ParseOwedTerminal(damaged)) << damaged;
}

TEST(OwedTerminal, AStatusAnswerIsFoundAmongOtherBytes) {
    std::size_t length = 0;
    const std::string bytes = "\x1b[<35;1;1M\x1b[2;7R\x1b[0nkeys\x1b[3n";
    const std::size_t first = host::FindStatusAnswer(bytes, 0, length);
    EXPECT_EQ(bytes.substr(first, length), "\x1b[0n");
    // The first answer lies at offset 16 and is 4 bytes long, so this search starts at 20 and
    // finds the next at 24, past the typed keys.
    const std::size_t second = host::FindStatusAnswer(bytes, first + length, length);
    EXPECT_EQ(bytes.substr(second, length), "\x1b[3n");
    EXPECT_EQ(host::FindStatusAnswer(bytes, second + length, length), std::string::npos);
    EXPECT_EQ(host::FindStatusAnswer("\x1b[n\x1b[5", 0, length), std::string::npos);
}

}  // namespace
