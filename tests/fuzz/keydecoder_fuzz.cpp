// Terminal input in arbitrary chunks at arbitrary times: the decoder never
// crashes or hangs, holds only a few dozen bytes back, gives out no more
// events than it was given bytes, settles everything once the escape
// timeout has passed, and decodes a stream cut into chunks that arrive
// together exactly as the whole stream at once.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "check.h"
#include "fuzz_input.h"
#include "host/keydecoder.h"
#include "host/mouse.h"

namespace {

using host::InputEvent;
using host::KeyDecoder;

constexpr std::size_t kMaxHeld = 64;

bool Same(const InputEvent& a, const InputEvent& b) {
    if (a.kind != b.kind) return false;
    if (a.kind == InputEvent::Kind::Key)
        return a.key.ch == b.key.ch && a.key.scan == b.key.scan && a.key.alt == b.key.alt;
    if (a.kind == InputEvent::Kind::Cursor) return a.cursor.row == b.cursor.row && a.cursor.col == b.cursor.col;
    if (a.kind == InputEvent::Kind::Untypable || a.kind == InputEvent::Kind::Status) return true;
    return a.mouse.row == b.mouse.row && a.mouse.col == b.mouse.col && a.mouse.buttons == b.mouse.buttons;
}

bool SameEvents(const std::vector<InputEvent>& a, const std::vector<InputEvent>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!Same(a[i], b[i])) return false;
    return true;
}

constexpr int kAllButtons = host::MouseDriver::kLeft | host::MouseDriver::kRight | host::MouseDriver::kMiddle;

class Checked {
public:
    Checked(const fuzz::KeyInput& in, int timeoutMs) : timeout_(timeoutMs) {
        decoder_.setUtf8(!in.latin1);
        decoder_.setEscapeTimeout(timeoutMs);
    }

    void feed(const std::string& chunk, std::int64_t now) {
        bytes_ += chunk.size();
        take(decoder_.feed(chunk, now), now);
    }
    void flush(std::int64_t now) { take(decoder_.flushTimeout(now), now); }
    void reset() {
        decoder_.reset();
        FUZZ_CHECK(!decoder_.pending() && decoder_.buttons() == 0);
        buttons_ = 0;
    }
    const std::vector<InputEvent>& events() const { return events_; }
    const KeyDecoder& decoder() const { return decoder_; }

private:
    void take(std::vector<InputEvent> out, std::int64_t now) {
        for (const InputEvent& e : out) {
            if (e.kind == InputEvent::Kind::Key) {
                FUZZ_CHECK(e.key.ch != 0 || e.key.scan != 0);  // code 0 always comes with a scan code
            } else if (e.kind == InputEvent::Kind::Cursor) {
                FUZZ_CHECK(e.cursor.row >= 2);  // row 1 would be a key
            } else if (e.kind == InputEvent::Kind::Untypable || e.kind == InputEvent::Kind::Status) {
                // a character without a CP437 code, a status report: nothing more to it
            } else {
                FUZZ_CHECK(e.mouse.row >= 1 && e.mouse.col >= 1);
                FUZZ_CHECK((e.mouse.buttons & ~kAllButtons) == 0);
                buttons_ = e.mouse.buttons;
            }
            events_.push_back(e);
        }
        FUZZ_CHECK(decoder_.buttons() == buttons_);
        FUZZ_CHECK(events_.size() <= bytes_);
        FUZZ_CHECK(decoder_.heldBytes() <= kMaxHeld);
        const int left = decoder_.msUntilTimeout(now);
        // A lone Escape settles after the escape delay, a begun sequence
        // after the longer wait for its rest.
        if (decoder_.pending()) FUZZ_CHECK(left >= 0 && left <= std::max(timeout_, KeyDecoder::kSequenceTimeoutMs));
        else FUZZ_CHECK(left == -1);
    }

    KeyDecoder decoder_;
    int timeout_;
    std::size_t bytes_ = 0;
    int buttons_ = 0;  // as the last mouse report left them
    std::vector<InputEvent> events_;
};

// The time after the last byte by which everything held back is settled: a
// lone Escape after the escape delay, a begun sequence after the longer wait
// for its rest.
int Settled(int escapeTimeout) { return std::max(escapeTimeout, KeyDecoder::kSequenceTimeoutMs); }

// Chunks that arrive at one instant decode as the whole stream does.
void CheckChunking(const fuzz::KeyInput& in) {
    const int timeout = in.timeoutMs > 0 ? in.timeoutMs : 1;
    Checked chunked(in, timeout), whole(in, timeout);
    std::string all;
    for (const fuzz::KeyStep& s : in.steps) {
        chunked.feed(s.chunk, 0);
        all += s.chunk;
    }
    whole.feed(all, 0);
    FUZZ_CHECK(SameEvents(chunked.events(), whole.events()));
    chunked.flush(Settled(timeout));
    whole.flush(Settled(timeout));
    FUZZ_CHECK(SameEvents(chunked.events(), whole.events()));
    FUZZ_CHECK(!chunked.decoder().pending() && !whole.decoder().pending());
}

// Time passes between the chunks as the input says.
void CheckTimed(const fuzz::KeyInput& in) {
    const int timeout = in.timeoutMs;
    Checked d(in, timeout);
    std::int64_t now = 1'000'000, last = now;
    for (const fuzz::KeyStep& s : in.steps) {
        switch (s.before) {
            case fuzz::Before::Nothing: break;
            case fuzz::Before::OneMs: now += 1; break;
            case fuzz::Before::JustEarly: now = std::max(now, last + timeout - 1); break;
            case fuzz::Before::Timeout: now = std::max(now, last + timeout); break;
            case fuzz::Before::LongPause: now += 1000; break;
            case fuzz::Before::HalfTimeout: now = std::max(now, last + timeout / 2); break;
            case fuzz::Before::Flush:
                now = std::max(now, last + Settled(timeout));
                d.flush(now);
                FUZZ_CHECK(!d.decoder().pending());
                break;
            case fuzz::Before::Reset:
                d.reset();
                break;
        }
        d.feed(s.chunk, now);
        if (!s.chunk.empty()) last = now;
        // Whatever is due is settled by the next poll.
        if (d.decoder().msUntilTimeout(now) == 0) {
            d.flush(now);
            FUZZ_CHECK(!d.decoder().pending());
        }
    }
    d.flush(now + Settled(timeout));
    FUZZ_CHECK(!d.decoder().pending());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzz::KeyInput in = fuzz::ParseKeys(data, size);
    CheckChunking(in);
    CheckTimed(in);
    return 0;
}
