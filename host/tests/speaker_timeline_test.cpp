// The window's sound timeline against simulated devices: a device that takes samples 10 %
// faster or slower than the wall clock, unevenly, or stalls and then takes several buffers at
// once, and a machine whose changes come late. Each tone must last its machine time to the
// sample, and the sound must follow its change within a bounded delay.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <random>
#include <vector>

#include "host/window/speaker_audio.h"
#include "pc/clock.h"

namespace {

using Timeline = host::SpeakerAudio::Timeline;
using Clock = host::SpeakerAudio::Clock;

constexpr int kRate = 48000;
constexpr int kBuffer = 512;
constexpr double kTick = 1.0 / pc::VirtualClock::kTicksPerSecond;

// A change as the machine makes it: at its own time, arriving at a wall time.
struct MachineChange {
  double at;
  double arrives;
  bool on;
  double frequency;
};

// The tones the package plays, one after another with pauses between: discsim's one-tick
// beeps and two tones 4 ms apart, massquiz's right answer (two tones back to back) and
// wrong-answer buzz, a tune whose
// notes follow without a pause, the bell. The wall clock runs with the machine's time, but a
// change may come up to `late` seconds after its moment.
std::vector<MachineChange> Session(double seconds, double late, std::mt19937& random) {
  std::vector<MachineChange> changes;
  std::uniform_real_distribution<double> lateness(0, late), pause(0, 2);
  double t = 0.3, arrived = 0;
  auto add = [&](bool on, double frequency) {
    arrived = std::max(arrived, t + lateness(random));
    changes.push_back({t, arrived, on, frequency});
  };
  auto tone = [&](double frequency, double ticks) {
    add(true, frequency);
    t += ticks * kTick;
    add(false, 0);
  };
  for (int pattern = 0; t < seconds; ++pattern) {
    switch (pattern % 5) {
      case 0:
        for (int beep = 0; beep < 5; ++beep) {
          tone(880, 1);
          t += 8 * kTick;
        }
        break;
      case 1:
        tone(1000, 2);
        tone(500, 2);
        t += pause(random);
        tone(1800, 2);  // and a gap of 4 ms
        t += 0.07 * kTick;
        tone(1800, 1);
        break;
      case 2:
        tone(150, 10);
        break;
      case 3:
        for (int note = 0; note < 10; ++note) {
          add(true, 300 + 50 * note);
          t += kTick;
        }
        add(false, 0);
        break;
      case 4:
        tone(800, 4);
        break;
    }
    t += pause(random);
  }
  return changes;
}

struct Device {
  const char* name;
  double speed;      // samples taken per wall second, against the nominal rate
  double jitter_ms;  // each request early or late by up to this much
  bool stalls;       // now and then 40 ms without a request, then the missed ones at once
  double late_ms;    // the machine's changes come up to this much after their moment
};

void PrintTo(const Device& device, std::ostream* out) {
  *out << device.name;
}

// When the device asks for buffer k.
std::vector<double> RequestTimes(const Device& device, double seconds, std::mt19937& random) {
  std::vector<double> times;
  std::uniform_real_distribution<double> jitter(-device.jitter_ms / 1000, device.jitter_ms / 1000);
  const double period = double(kBuffer) / (kRate * device.speed);
  double stalled_until = 0;
  for (int k = 0; k * period < seconds; ++k) {
    double t = k * period + jitter(random);
    if (device.stalls && k % 37 == 36) stalled_until = k * period + 0.040;
    t = std::max(t, stalled_until);
    if (!times.empty()) t = std::max(t, times.back());
    times.push_back(std::max(t, 0.0));
  }
  return times;
}

struct Heard {
  std::vector<Timeline::Placement> placed;
  std::vector<double> arrivals;  // of each change, in order
  std::vector<double> requests;  // when the device asked for each buffer
};

Heard Play(const Device& device, const std::vector<MachineChange>& changes, double seconds,
           std::mt19937& random) {
  Heard run;
  run.requests = RequestTimes(device, seconds, random);
  Timeline timeline(kRate, kBuffer);
  timeline.set_journal(&run.placed);
  std::vector<float> buffer(kBuffer);
  const Clock::time_point start{};
  std::size_t next = 0;
  for (double t : run.requests) {
    for (; next < changes.size() && changes[next].arrives <= t; ++next) {
      timeline.Change(changes[next].at, changes[next].on, changes[next].frequency);
      run.arrivals.push_back(changes[next].arrives);
    }
    timeline.Fill(
        buffer.data(), kBuffer,
        start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(t)));
  }
  return run;
}

// When the device took the buffer that holds `sample`.
double TakenAt(const Heard& run, std::uint64_t sample) {
  return run.requests[std::min<std::size_t>(sample / kBuffer, run.requests.size() - 1)];
}

class SpeakerTimeline : public ::testing::TestWithParam<Device> {};

TEST_P(SpeakerTimeline, EveryToneLastsItsMachineTimeAndTheDelayStaysBounded) {
  const Device& device = GetParam();
  std::mt19937 random(2024);
  constexpr double kSeconds = 120;
  const std::vector<MachineChange> changes = Session(kSeconds - 3, device.late_ms / 1000, random);
  const Heard run = Play(device, changes, kSeconds, random);
  ASSERT_EQ(run.placed.size(), changes.size());
  int tones = 0;
  double worst_delay = 0;
  std::size_t tone_start = 0;
  for (std::size_t i = 0; i < run.placed.size(); ++i) {
    const Timeline::Placement& p = run.placed[i];
    ASSERT_EQ(p.at, changes[i].at);
    worst_delay = std::max(worst_delay, TakenAt(run, p.sample) - run.arrivals[i]);
    // A sound starts after a silence (a tone that follows another at once goes on from it).
    if (i == 0 || (!run.placed[i - 1].on && p.at - run.placed[i - 1].at >= 0.001)) {
      // A silence may stretch or shrink as the device needs, but not to less than half.
      if (i > 0) {
        EXPECT_GE(std::int64_t(p.sample - run.placed[i - 1].sample),
                  std::llround((p.at - run.placed[i - 1].at) * kRate) / 2)
            << "silence before " << p.at << " s";
      }
      tone_start = i;
      continue;
    }
    // Each change while the speaker sounds lies exactly at its machine time from the start
    // of the sound (to the nearest sample): no tone and no note of a tune stretches, and two
    // tones one after the other stay so.
    const Timeline::Placement& start = run.placed[tone_start];
    EXPECT_EQ(std::int64_t(p.sample - start.sample), std::llround((p.at - start.at) * kRate))
        << "tone at " << start.at << " s, " << start.frequency << " Hz";
    ++tones;
  }
  EXPECT_GT(tones, 200);
  // Heard within a fifth of a second of its change, from the first tone to the last.
  EXPECT_LT(worst_delay, 0.2);
}

INSTANTIATE_TEST_SUITE_P(Devices, SpeakerTimeline,
                         ::testing::Values(Device{"Nominal", 1.0, 0, false, 0},
                                           Device{"TenPercentFast", 1.1, 0, false, 0},
                                           Device{"TenPercentSlow", 0.9, 0, false, 0},
                                           Device{"Jittery", 1.0, 4, false, 0},
                                           Device{"StallsThenCatchesUp", 1.0, 0, true, 0},
                                           Device{"LateChanges", 1.0, 0, false, 20},
                                           Device{"FastJitteryStallingLate", 1.1, 4, true, 20},
                                           Device{"SlowJitteryStallingLate", 0.9, 4, true, 20},
                                           Device{"DiskDriver", 1.0 + 2.0 / 30, 1, false, 5}),
                         [](const ::testing::TestParamInfo<Device>& device) {
                           return std::string(device.param.name);
                         });

TEST(SpeakerTimeline, OnASteadyDeviceTheSilencesKeepTheirMachineTimeToo) {
  std::mt19937 random(99);
  const Device steady{"Steady", 1.0, 0, false, 0};
  // From a second on, when the device's pace is known.
  std::vector<MachineChange> changes = Session(60, 0, random);
  for (MachineChange& change : changes) {
    change.at += 1;
    change.arrives += 1;
  }
  const Heard run = Play(steady, changes, 64, random);
  ASSERT_EQ(run.placed.size(), changes.size());
  // To the sample (a tone's end is rounded from its start, the start from the first tone).
  for (std::size_t i = 1; i < run.placed.size(); ++i)
    EXPECT_NEAR(double(run.placed[i].sample - run.placed[0].sample),
                double(std::llround((run.placed[i].at - run.placed[0].at) * kRate)), 1)
        << "change " << i;
}

TEST(SpeakerTimeline, AChangeLaterThanTheLeadStretchesOneToneAndTheLeadLearnsFromIt) {
  // Tones of 4 ticks a second apart, each ended 80 ms after its moment: the first is too
  // long, the next ones are exact; a minute of calm later the delay is short again.
  std::mt19937 random(1);
  std::vector<MachineChange> changes;
  for (int k = 0; k < 5; ++k) {
    const double start = 1.0 + k;
    changes.push_back({start, start, true, 800});
    changes.push_back({start + 4 * kTick, start + 4 * kTick + 0.080, false, 0});
  }
  changes.push_back({70, 70, true, 800});
  changes.push_back({70 + kTick, 70 + kTick, false, 0});
  const Heard run = Play(Device{"Steady", 1.0, 0, false, 0}, changes, 72, random);
  ASSERT_EQ(run.placed.size(), changes.size());
  const auto length = [&](std::size_t tone) {
    return std::int64_t(run.placed[2 * tone + 1].sample - run.placed[2 * tone].sample);
  };
  const std::int64_t asked = std::llround(4 * kTick * kRate);
  EXPECT_GT(length(0), asked);
  for (std::size_t tone = 1; tone < 5; ++tone) EXPECT_EQ(length(tone), asked) << tone;
  EXPECT_EQ(length(5), std::llround(kTick * kRate));
  EXPECT_LT(TakenAt(run, run.placed[10].sample) - 70, 0.07);
}

TEST(SpeakerTimeline, SettlesOnceTheDeviceHasTakenTheBufferAfterTheLastChange) {
  // At the end of a run the window waits for this, so that the last tone is heard whole.
  Timeline timeline(kRate, kBuffer);
  std::vector<Timeline::Placement> placed;
  timeline.set_journal(&placed);
  std::vector<float> buffer(kBuffer);
  const Clock::time_point start{};
  int taken = 0;
  auto take = [&] {
    timeline.Fill(buffer.data(), kBuffer, start + taken++ * std::chrono::microseconds(10667));
  };
  take();
  EXPECT_TRUE(timeline.settled());
  timeline.Change(1.0, true, 800);
  timeline.Change(1.0 + kTick, false, 0);
  while (placed.size() < 2) {
    EXPECT_FALSE(timeline.settled());
    take();
  }
  while (timeline.rendered() < placed[1].sample + 2 * kBuffer) {
    EXPECT_FALSE(timeline.settled());
    take();
  }
  EXPECT_TRUE(timeline.settled());
}

}  // namespace
