/*
 * Renders sounds as float buffers and turns them into WAV files. Recipe functions mix tones and
 * filtered noise into a buffer through AddTone and AddNoise; Finish or FinishShot then scales the
 * result to 16 bits, and WriteAll encodes and saves it. One-shots start with an empty buffer that
 * grows, while loops allocate their exact length first and let tails wrap round. Noise comes from
 * a generator seeded inside each recipe, so the output repeats exactly as long as the order of
 * draws stays the same.
 */
#include "tools/synth/synth_lib.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace synth {

namespace {

constexpr double kPi = 3.14159265358979323846;
using Buf = std::vector<float>;

// xorshift64*: fixed sequence on every platform (std distributions are not).
struct Rng {
  uint64_t s;
  // A zero state would stay zero for good, so the added constant keeps even seed 0 usable.
  explicit Rng(uint64_t seed) : s(seed * 0x9E3779B97F4A7C15ull + 0x1234567ull) {
    for (int i = 0; i < 4; ++i) Next();
  }
  // The multiplication shapes only the returned value and is not fed back into s. The upper 32
  // bits are taken because the low bits of this generator are the weaker ones.
  uint32_t Next() {
    s ^= s >> 12;
    s ^= s << 25;
    s ^= s >> 27;
    return static_cast<uint32_t>((s * 0x2545F4914F6CDD1Dull) >> 32);
  }
  // Dividing by 2^32 keeps the factor below 1, so for Uni(-1, 1) a draw of 0 gives -1 and a draw
  // of 2^31 gives 0.
  double Uni(double a, double b) { return a + (b - a) * (Next() / 4294967296.0); }
  int Int(int n) { return static_cast<int>(Next() % static_cast<uint32_t>(n)); }
};

// Note 69 is 440 Hz and every 12 semitones double the frequency, so 57 gives 220 Hz. Fractions of
// a semitone work too.
double Midi(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

enum class Wave { Sine, Square, Saw, Triangle };

// Phase counts cycles, not radians, and may grow without limit since only its fraction is used. A
// square can exceed 1: at duty 0.25 it swings between 1.5 and -0.5, which averages to zero over a
// cycle.
double Osc(Wave w, double phase, double duty = 0.5) {
  double p = phase - std::floor(phase);
  switch (w) {
    case Wave::Sine: return std::sin(2 * kPi * p);
    // shifted by the duty cycle's mean, so narrow pulses carry no DC
    case Wave::Square: return (p < duty ? 1.0 : -1.0) - (2.0 * duty - 1.0);
    case Wave::Saw: return 2.0 * p - 1.0;
    case Wave::Triangle: return p < 0.5 ? 4.0 * p - 1.0 : 3.0 - 4.0 * p;
  }
  return 0;
}

// Recipes fill this with designated initializers, which must follow the order of the fields here;
// whatever they leave out keeps its default.
struct Tone {
  double f0 = 440, f1 = 0;  // start and end frequency (Hz); f1 0 = no sweep
  double dur = 0.2;         // seconds, release included
  Wave wave = Wave::Square;
  double vol = 0.5;
  double attack = 0.005, release = 0.05;
  double decayTo = 1.0;  // level reached at the end before the release (exponential)
  double duty = 0.5;
  double vibRate = 0, vibDepth = 0;  // Hz, semitones
  double lowpass = 0;                // one-pole cutoff in Hz; 0 = off
  double detune = 0;                 // second voice, semitones apart; 0 = single voice
};

// Adds a tone at sample start; with wrap the buffer is a loop and the tail goes
// round to its beginning, otherwise the buffer grows to fit.
void AddTone(Buf& b, long start, const Tone& t, bool wrap = false) {
  // At least one sample each, because n, rel and att are all used as divisors below.
  const long n = std::max(1L, static_cast<long>(t.dur * kRate));
  // A wrapped buffer is never resized, so the caller must have given it its full loop length; an
  // empty one would make the modulo below divide by zero.
  if (!wrap && static_cast<long>(b.size()) < start + n) b.resize(start + n, 0.0f);
  // Phase is summed sample by sample instead of computed from the time, so the waveform stays
  // continuous while a sweep or vibrato changes the frequency.
  double ph = 0, ph2 = 0, lp = 0;
  // Smoothing factor of the one-pole filter: a 700 Hz cutoff gives about 0.095. With 1.0 the
  // filter output simply equals its input.
  const double a = t.lowpass > 0 ? 1.0 - std::exp(-2 * kPi * t.lowpass / kRate) : 1.0;
  const long rel = std::max(1L, static_cast<long>(t.release * kRate));
  const long att = std::max(1L, static_cast<long>(t.attack * kRate));
  for (long i = 0; i < n; ++i) {
    double x = static_cast<double>(i) / n;
    // The sweep is even in pitch, not in Hz: from 160 to 45 Hz the halfway point is about 85 Hz,
    // the geometric mean.
    double f = t.f1 > 0 ? t.f0 * std::pow(t.f1 / t.f0, x) : t.f0;
    if (t.vibDepth > 0) f *= std::pow(2.0, t.vibDepth / 12.0 * std::sin(2 * kPi * t.vibRate * i / kRate));
    ph += f / kRate;
    double s = Osc(t.wave, ph, t.duty);
    if (t.detune != 0) {
      // The second voice needs its own phase. At 0.12 semitones, a 220 Hz note gets a partner near
      // 221.5 Hz, and the two beat about 1.5 times a second. Averaging them keeps the level of a
      // single voice.
      ph2 += f * std::pow(2.0, t.detune / 12.0) / kRate;
      s = 0.5 * (s + Osc(t.wave, ph2, t.duty));
    }
    lp += a * (s - lp);
    // Falls exponentially from 1 towards decayTo: with 0.15 the level halfway through is about
    // 0.39.
    double env = std::pow(t.decayTo, x);
    if (i < att) env *= static_cast<double>(i) / att;
    // The release lies inside dur. When it is longer than the note, the ramp covers the whole note
    // and starts below 1: 13092 samples with a release of 17640 begin at a factor of about 0.74.
    if (i > n - rel) env *= static_cast<double>(n - i) / rel;
    long k = start + i;
    if (wrap) k %= static_cast<long>(b.size());
    b[k] += static_cast<float>(t.vol * env * lp);
  }
}

struct Noise {
  double dur = 0.3;
  double vol = 0.5;
  double decay = 0.01;    // level left at the end (exponential)
  // Unlike in Tone, 0 does not switch this filter off: the smoothing factor would be 0 and the
  // noise silent.
  double lowpass = 8000;  // Hz
  double highpass = 0;    // Hz; 0 = off
  double attack = 0.002;
};

// Takes exactly one draw per sample, so changing the length or order of noises that share a
// generator changes every later one as well.
void AddNoise(Buf& b, long start, const Noise& t, Rng& rng, bool wrap = false) {
  const long n = std::max(1L, static_cast<long>(t.dur * kRate));
  if (!wrap && static_cast<long>(b.size()) < start + n) b.resize(start + n, 0.0f);
  const double al = 1.0 - std::exp(-2 * kPi * t.lowpass / kRate);
  const double ah = t.highpass > 0 ? 1.0 - std::exp(-2 * kPi * t.highpass / kRate) : 0.0;
  double lp = 0, hp = 0;
  const long att = std::max(1L, static_cast<long>(t.attack * kRate));
  // The release is not configurable: it is the last twentieth of the burst, 396 samples for a
  // snare of 0.18 s.
  const long rel = std::max(1L, n / 20);
  for (long i = 0; i < n; ++i) {
    double w = rng.Uni(-1, 1);
    lp += al * (w - lp);
    // hp follows the slow part of the low-passed noise, and subtracting it leaves the band between
    // the two cutoffs. With highpass 0 the factor ah is 0 and hp stays at 0.
    hp += ah * (lp - hp);
    double s = lp - (t.highpass > 0 ? hp : 0.0);
    double env = std::pow(t.decay, static_cast<double>(i) / n);
    if (i < att) env *= static_cast<double>(i) / att;
    if (i > n - rel) env *= static_cast<double>(n - i) / rel;
    long k = start + i;
    if (wrap) k %= static_cast<long>(b.size());
    b[k] += static_cast<float>(t.vol * env * s);
  }
}

// Kick: a sine falling from ~150 Hz, with a click.
void Kick(Buf& b, long at, double vol, bool wrap) {
  // The 1 ms attack, 44 samples against the default 220, is what makes the onset hard.
  Tone k{.f0 = 160,
         .f1 = 45,
         .dur = 0.28,
         .wave = Wave::Sine,
         .vol = vol,
         .attack = 0.001,
         .release = 0.06,
         .decayTo = 0.15};
  AddTone(b, at, k, wrap);
}

// High-passed noise gives the rattle and a short falling triangle at half the volume gives the
// body. The generator belongs to the track, so successive hits are not identical.
void Snare(Buf& b, long at, double vol, Rng& rng, bool wrap) {
  Noise n{.dur = 0.18, .vol = vol, .decay = 0.02, .lowpass = 7000, .highpass = 900};
  AddNoise(b, at, n, rng, wrap);
  Tone t{.f0 = 220, .f1 = 160, .dur = 0.09, .wave = Wave::Triangle, .vol = vol * 0.5, .decayTo = 0.2};
  AddTone(b, at, t, wrap);
}

void Hat(Buf& b, long at, double vol, Rng& rng, bool wrap) {
  Noise n{.dur = 0.05, .vol = vol, .decay = 0.05, .lowpass = 14000, .highpass = 6000};
  AddNoise(b, at, n, rng, wrap);
}

// Removes the mean (loops only: a one-shot must start and end at zero), scales to
// the peak and rounds to 16 bits.
std::vector<int16_t> Finish(Buf b, double peak, bool removeDc) {
  // Also guards the division by the size below.
  if (b.empty()) return {};
  double mean = 0;
  if (removeDc) {
    for (float v : b) mean += v;
    mean /= b.size();
  }
  // The tiny floor keeps a silent buffer from dividing zero by zero.
  double m = 1e-9;
  for (auto& v : b) {
    v = static_cast<float>(v - mean);
    // Measured after the mean is taken off, so the requested peak holds for the samples actually
    // written.
    m = std::max(m, static_cast<double>(std::fabs(v)));
  }
  std::vector<int16_t> out(b.size());
  for (size_t i = 0; i < b.size(); ++i) {
    // The loudest sample lands on the peak: 0.8 becomes 26214. Because of this scaling, the vol
    // values in a recipe set only the balance between its layers, not the loudness of the file.
    double s = std::round(b[i] / m * peak * 32767.0);
    out[i] = static_cast<int16_t>(std::clamp(s, -32767.0, 32767.0));
  }
  return out;
}

// A one-shot: 2 ms of silence first and a 5 ms fade at the end, so it neither
// starts nor stops with a click.
std::vector<int16_t> FinishShot(Buf b, double peak = 0.85) {
  // At most 220 samples, or the whole buffer if it is shorter; an empty buffer skips the loop.
  long fade = std::min<long>(static_cast<long>(b.size()), kRate / 200);
  // Runs backwards from the end: the last sample is multiplied by 0, the one before it by 1/220,
  // and so on.
  for (long i = 0; i < fade; ++i) b[b.size() - 1 - i] *= static_cast<float>(i) / fade;
  Buf lead(kRate / 500, 0.0f);
  lead.insert(lead.end(), b.begin(), b.end());
  // Removing the mean here would shift the silent lead away from zero and bring back the click.
  return Finish(std::move(lead), peak, false);
}

// ---------------------------------------------------------------- effects

Buf Jump() {
  Buf b;
  Tone t{.f0 = 320,
         .f1 = 780,
         .dur = 0.17,
         .wave = Wave::Square,
         .vol = 0.5,
         .release = 0.06,
         .duty = 0.25,
         .lowpass = 5000};
  AddTone(b, 0, t);
  return b;
}

Buf Switch() {
  // two quick notes a fifth apart with vibrato: red to blue
  Buf b;
  Tone t{
      .f0 = Midi(76), .dur = 0.09, .wave = Wave::Triangle, .vol = 0.6, .release = 0.03, .vibRate = 30, .vibDepth = 0.3};
  AddTone(b, 0, t);
  t.f0 = Midi(83);
  t.dur = 0.14;
  // Starts 20 ms before the first note ends, inside that note's 30 ms release, so the two join
  // without a gap.
  AddTone(b, static_cast<long>(0.07 * kRate), t);
  Tone s{.f0 = Midi(95), .f1 = Midi(88), .dur = 0.2, .wave = Wave::Sine, .vol = 0.2, .release = 0.1};
  AddTone(b, 0, s);
  return b;
}

Buf Death() {
  Buf b;
  Rng rng(3);
  Tone t{.f0 = 520,
         .f1 = 70,
         .dur = 0.85,
         .wave = Wave::Saw,
         .vol = 0.45,
         .release = 0.25,
         .vibRate = 9,
         .vibDepth = 0.6,
         .lowpass = 2500};
  AddTone(b, 0, t);
  // The burst covers only the first 0.35 s; the rest of the 0.85 s fall is heard alone.
  Noise n{.dur = 0.35, .vol = 0.5, .decay = 0.05, .lowpass = 2500};
  AddNoise(b, 0, n, rng);
  return b;
}

Buf Collect() {
  Buf b;
  Tone t{.f0 = Midi(83), .dur = 0.07, .wave = Wave::Square, .vol = 0.35, .release = 0.02, .duty = 0.5, .lowpass = 7000};
  AddTone(b, 0, t);
  t.f0 = Midi(88);
  t.dur = 0.22;
  t.release = 0.15;
  AddTone(b, static_cast<long>(0.06 * kRate), t);
  return b;
}

Buf Spring() {
  Buf b;
  Tone t{.f0 = 180,
         .f1 = 620,
         .dur = 0.42,
         .wave = Wave::Sine,
         .vol = 0.7,
         .release = 0.15,
         .vibRate = 18,
         .vibDepth = 1.2};
  AddTone(b, 0, t);
  // Both ends of the sweep are halved and the duration is kept, so this voice stays exactly an
  // octave below the first throughout.
  Tone c = t;
  c.wave = Wave::Triangle;
  c.f0 = 90;
  c.f1 = 310;
  c.vol = 0.3;
  AddTone(b, 0, c);
  return b;
}

Buf Click() {
  Buf b;
  Rng rng(5);
  Tone t{.f0 = 2100, .f1 = 1400, .dur = 0.035, .wave = Wave::Sine, .vol = 0.6, .attack = 0.0005, .release = 0.02};
  AddTone(b, 0, t);
  Noise n{.dur = 0.02, .vol = 0.25, .decay = 0.1, .lowpass = 9000, .highpass = 2000};
  AddNoise(b, 0, n, rng);
  return b;
}

// Bump: a short soft thud when the run is blocked by a step; low, so it never sounds
// like the death or a jump.
Buf Bump() {
  Buf b;
  Rng rng(7);
  Tone t{.f0 = 190, .f1 = 70, .dur = 0.13, .wave = Wave::Sine, .vol = 0.8, .attack = 0.002, .release = 0.06};
  AddTone(b, 0, t);
  Noise n{.dur = 0.06, .vol = 0.35, .decay = 0.03, .lowpass = 1200};
  AddNoise(b, 0, n, rng);
  return b;
}

Buf Beep(double note, double dur) {
  Buf b;
  Tone t{.f0 = Midi(note), .dur = dur, .wave = Wave::Sine, .vol = 0.6, .release = 0.04};
  AddTone(b, 0, t);
  // Reuses the tone for a quiet square an octave higher, at a fifth of the sine's volume, to add
  // some edge.
  t.wave = Wave::Square;
  t.vol = 0.12;
  t.f0 = Midi(note + 12);
  AddTone(b, 0, t);
  return b;
}

// ---------------------------------------------------------------- music

struct Song {
  long step = 0;  // samples per sixteenth note (whole, so the loop is exact)
  int bars = 0;   // 16 sixteenths each
  long Len() const { return step * 16 * bars; }
  // A sixteenth may run past 16 into later bars: At(4, 32) is the start of bar 6. With a step of
  // 5168, At(1, 4) is sample 103360.
  long At(int bar, double sixteenth) const { return static_cast<long>(bar * 16 * step + sixteenth * step); }
  double Sec(double sixteenths) const { return sixteenths * step / kRate; }
};

// A minor: Am F C G. Roots (bass octave) and chord tones (middle octave).
const int kRoot[4] = {45, 41, 48, 43};
// Indexed by bar % 4 together with kRoot, so both tables must keep the same chord order. Some
// chords are inverted, such as C as 55, 60, 64, which keeps the voices close from one chord to the
// next.
const int kChord[4][3] = {{57, 60, 64}, {53, 57, 60}, {55, 60, 64}, {55, 59, 62}};

struct Note {
  double at, len;  // sixteenths within the phrase
  int midi;
};

// A four-bar phrase over the progression (one bar per chord).
const std::vector<Note>& PhraseA() {
  // Built on the first call and kept for the whole run, so the returned reference stays valid. The
  // last note ends at sixteenth 64, exactly four bars.
  static const std::vector<Note> p = {{0, 2, 76},  {2, 2, 72},  {4, 2, 69},  {6, 2, 72},  {8, 4, 76},  {12, 2, 74},
                                      {14, 2, 72}, {16, 6, 69}, {22, 2, 72}, {24, 4, 74}, {28, 4, 72}, {32, 2, 76},
                                      {34, 2, 79}, {36, 2, 76}, {38, 2, 72}, {40, 2, 74}, {42, 2, 76}, {44, 4, 79},
                                      {48, 6, 74}, {54, 2, 71}, {56, 4, 67}, {62, 2, 71}};
  return p;
}
const std::vector<Note>& PhraseB() {
  static const std::vector<Note> p = {{0, 3, 81},  {3, 3, 79},  {6, 2, 76},  {8, 4, 79},  {12, 4, 76}, {16, 3, 77},
                                      {19, 3, 76}, {22, 2, 72}, {24, 8, 74}, {32, 3, 79}, {35, 3, 76}, {38, 2, 72},
                                      {40, 4, 76}, {44, 4, 79}, {48, 4, 74}, {52, 4, 71}, {56, 8, 69}};
  return p;
}

// bar0 should be a multiple of 4, or the phrase will not line up with the chords, which restart
// every four bars.
void Melody(Buf& b, const Song& s, int bar0, const std::vector<Note>& ph, const Tone& base, int transpose = 0) {
  for (const auto& n : ph) {
    Tone t = base;
    t.f0 = Midi(n.midi + transpose);
    // Sounding for 95% of the written length leaves a small gap, so repeated or adjacent notes
    // stay distinct.
    t.dur = s.Sec(n.len) * 0.95;
    AddTone(b, s.At(bar0, n.at), t, true);
  }
}

// What sets a chapter's tune apart from the others: tempo, key, the lead's voice, the
// arpeggio and the drums' feel. Chapter 1 is the first level tune as it always was.
struct Chapter {
  // Computed as 44100 * 60 / bpm / 4 and rounded to a whole number: 112 bpm gives 5906.25, stored
  // as 5906.
  long step;      // samples per sixteenth (128 bpm: 5168)
  int transpose;  // semitones from A minor
  Wave leadWave;
  double leadDuty;
  Wave arpWave;
  bool halfTime;    // snare on beat 3 only, for a wider, slower feel
  bool doubleHats;  // hats on every sixteenth
  // Drives only the noise in the snares and hats; the notes do not depend on it.
  uint32_t seed;
  bool swapPhrases;  // B before A
};
// The rows are positional, so a field added or moved in Chapter must be added or moved in each row
// too.
constexpr Chapter kChapters[3] = {
    {5168, 0, Wave::Square, 0.25, Wave::Triangle, false, false, 11, false},  // dusk city, 128 bpm
    {5906, -3, Wave::Triangle, 0.5, Wave::Square, true, false, 23, true},    // wilds, 112 bpm, F# minor
    {4725, 2, Wave::Square, 0.125, Wave::Triangle, false, true, 37, false},  // starlit heights, 140 bpm, B minor
};

Buf LevelMusic(const Chapter& ch = kChapters[0]) {
  // The bar count is fixed, so the length follows the tempo: about 34.3 s for a step of 5906 and
  // 27.4 s for 4725.
  Song s{ch.step, 16};  // 16 bars: 30.0 s at 128 bpm
  Buf b(s.Len(), 0.0f);
  Rng rng(ch.seed);
  Tone bass{.wave = Wave::Square, .vol = 0.32, .release = 0.03, .decayTo = 0.5, .duty = 0.35, .lowpass = 700};
  // A triangle has much weaker harmonics than a pulse and sounds softer at equal amplitude, hence
  // its higher volume here and in the arpeggio.
  Tone lead{.wave = ch.leadWave,
            .vol = ch.leadWave == Wave::Triangle ? 0.24 : 0.16,
            .release = 0.06,
            .decayTo = 0.6,
            .duty = ch.leadDuty,
            .vibRate = 5.5,
            .vibDepth = 0.12,
            .lowpass = 3500};
  Tone arp{.wave = ch.arpWave, .vol = ch.arpWave == Wave::Triangle ? 0.09 : 0.05, .release = 0.03, .decayTo = 0.3};
  if (ch.arpWave == Wave::Square) arp.lowpass = 2000;
  const int tr = ch.transpose;
  for (int bar = 0; bar < s.bars; ++bar) {
    int c = bar % 4;
    // bass: driving eighths, octave jump on the off-beats of beat 2 and 4
    for (int e = 0; e < 8; ++e) {
      Tone t = bass;
      // Eighths 3 and 7 are the off-beats of beats 2 and 4; in the A minor bar they play 57
      // instead of 45.
      t.f0 = Midi(kRoot[c] + tr + ((e == 3 || e == 7) ? 12 : 0));
      t.dur = s.Sec(1.8);
      AddTone(b, s.At(bar, e * 2), t, true);
    }
    // arpeggio from bar 2 on
    if (bar >= 2)
      for (int k = 0; k < 16; ++k) {
        Tone t = arp;
        // Three chord tones against four sixteenths per beat move the accent from beat to beat.
        // The pattern restarts with each bar.
        t.f0 = Midi(kChord[c][k % 3] + 12 + tr);
        t.dur = s.Sec(0.9);
        AddTone(b, s.At(bar, k), t, true);
      }
    // drums: kick on the beats, snare on 2 and 4 (or on 3 at half time), hats on the
    // off-eighths (or every sixteenth)
    for (int q = 0; q < 4; ++q) Kick(b, s.At(bar, q * 4), 0.55, true);
    // An extra kick leads into the next four bars. In the last bar, at a step of 5168, it outlasts
    // the loop by about 2000 samples, which wrap to the beginning.
    if (bar % 4 == 3) Kick(b, s.At(bar, 14), 0.4, true);
    if (bar >= 1) {
      if (ch.halfTime) {
        Snare(b, s.At(bar, 8), 0.3, rng, true);
      } else {
        // Sixteenths 4 and 12 are beats 2 and 4. Snares and hats draw from the same generator, so
        // reordering these calls changes the noise of both.
        Snare(b, s.At(bar, 4), 0.28, rng, true);
        Snare(b, s.At(bar, 12), 0.28, rng, true);
      }
    }
    if (ch.doubleHats)
      for (int h = 0; h < 16; ++h) Hat(b, s.At(bar, h), h % 2 ? 0.09 : 0.06, rng, true);
    else
      for (int h = 0; h < 8; ++h) Hat(b, s.At(bar, h * 2 + 1), h % 2 ? 0.12 : 0.08, rng, true);
  }
  // melody: A from bar 4, B from bar 8, A an octave up at bar 12 (or B, A, B)
  const auto& first = ch.swapPhrases ? PhraseB() : PhraseA();
  const auto& second = ch.swapPhrases ? PhraseA() : PhraseB();
  Melody(b, s, 4, first, lead, tr);
  Melody(b, s, 8, second, lead, tr);
  // When B comes first it is repeated at its own pitch, as it already lies higher than A.
  Melody(b, s, 12, first, lead, tr + (ch.swapPhrases ? 0 : 12));
  return b;
}

Buf MenuMusic() {
  Song s{6891, 12};  // 96 bpm, 12 bars = 30.0 s
  Buf b(s.Len(), 0.0f);
  Rng rng(17);
  Tone pad{.wave = Wave::Saw, .vol = 0.07, .attack = 0.35, .release = 0.6, .lowpass = 1100, .detune = 0.12};
  Tone bell{.wave = Wave::Sine, .vol = 0.22, .attack = 0.003, .release = 0.3, .decayTo = 0.08};
  Tone bass{.wave = Wave::Triangle, .vol = 0.35, .release = 0.1, .decayTo = 0.6};
  for (int bar = 0; bar < s.bars; ++bar) {
    int c = bar % 4;
    // Each chord lasts 3.125 s in a bar of 2.5 s, so its 0.6 s release falls under the attack of
    // the next chord.
    for (int k = 0; k < 3; ++k) {
      Tone t = pad;
      t.f0 = Midi(kChord[c][k]);
      t.dur = s.Sec(16 + 4);  // overlaps into the next bar; the last bar wraps to the first
      AddTone(b, s.At(bar, 0), t, true);
    }
    Tone t = bass;
    t.f0 = Midi(kRoot[c]);
    t.dur = s.Sec(7);
    AddTone(b, s.At(bar, 0), t, true);
    t.f0 = Midi(kRoot[c] + 7);
    t.dur = s.Sec(3.5);
    AddTone(b, s.At(bar, 8), t, true);
    // Only the pitch is set back to the root; the 3.5 sixteenths from the note before still apply.
    t.f0 = Midi(kRoot[c]);
    AddTone(b, s.At(bar, 12), t, true);
    // bell arpeggio in eighths, climbing then falling
    static const int order[8] = {0, 1, 2, 1, 0, 2, 1, 2};
    for (int e = 0; e < 8; ++e) {
      Tone a = bell;
      a.vol = 0.1;
      a.f0 = Midi(kChord[c][order[e]] + 12);
      // Three sixteenths long but started every two, so neighbouring bells ring into each other.
      a.dur = s.Sec(3);
      AddTone(b, s.At(bar, e * 2), a, true);
    }
    Kick(b, s.At(bar, 0), 0.35, true);
    Kick(b, s.At(bar, 10), 0.25, true);
    for (int h = 0; h < 4; ++h) Hat(b, s.At(bar, h * 4 + 2), 0.05, rng, true);
  }
  Tone lead = bell;
  lead.wave = Wave::Triangle;
  lead.vol = 0.16;
  lead.release = 0.4;
  lead.decayTo = 0.25;
  lead.vibRate = 4.5;
  lead.vibDepth = 0.1;
  // The first four bars have no melody. Phrase B then enters an octave down, and phrase A follows
  // at its written pitch.
  Melody(b, s, 4, PhraseB(), lead, -12);
  Melody(b, s, 8, PhraseA(), lead);
  return b;
}

// ---------------------------------------------------------------- showcase

const int kPenta[10] = {57, 60, 62, 64, 67, 69, 72, 74, 76, 79};

// Here and in the other showcase recipes, k picks each parameter through a different modulus, so
// the clips vary in several ways at once. The generator is seeded from k, so a clip does not
// depend on which others were rendered before it.
Buf ShowJump(int k) {
  Rng r(100 + k);
  Buf b;
  Tone t;
  static const double duties[3] = {0.125, 0.25, 0.5};
  t.wave = Wave::Square;
  t.duty = duties[k % 3];
  t.vol = 0.5;
  t.release = 0.05;
  t.f0 = Midi(kPenta[k % 10] - 12);
  // Rises by a little under one octave to about one and a half. This draw comes before the one for
  // the duration; swapping them would change every jump clip.
  t.f1 = t.f0 * r.Uni(1.8, 2.8);
  t.dur = 0.1 + 0.01 * (k % 7) + r.Uni(0, 0.05);
  t.lowpass = 3000 + 300 * (k % 5);
  AddTone(b, 0, t);
  return b;
}

Buf ShowPowerUp(int k) {
  Rng r(200 + k);
  Buf b;
  // From 3 to 6 notes, which never exceeds the six columns of steps.
  int notes = 3 + k % 4;
  double len = 0.045 + 0.01 * (k % 3);
  int root = kPenta[k % 10] - 12;
  static const int steps[4][6] = {
      {0, 4, 7, 12, 16, 19}, {0, 3, 7, 10, 12, 15}, {0, 5, 7, 12, 17, 19}, {0, 2, 4, 7, 9, 12}};
  for (int i = 0; i < notes; ++i) {
    // For k = 5 there are four notes from row 1 on root 57: 57, 60, 64, 67. The row changes every
    // four clips and the waveform every ten.
    Tone t{.f0 = Midi(root + steps[(k / 4) % 4][i]),
           .dur = i == notes - 1 ? 0.25 + r.Uni(0, 0.1) : len * 1.2,
           .wave = (k / 10) % 2 ? Wave::Triangle : Wave::Square,
           .vol = 0.4,
           .release = 0.02,
           .duty = 0.5,
           .vibRate = i == notes - 1 ? 7.0 : 0.0,
           .vibDepth = 0.3};
    AddTone(b, static_cast<long>(i * len * kRate), t);
  }
  return b;
}

Buf ShowCoin(int k) {
  Rng r(300 + k);
  Buf b;
  // For k = 3 the first note is 76 and the interval 7, so the second note is 83.
  static const int intervals[5] = {5, 7, 4, 12, 3};
  int n0 = kPenta[k % 10] + 12;
  Tone t{.f0 = Midi(n0),
         .dur = 0.05 + 0.005 * (k % 4),
         .wave = k % 2 ? Wave::Square : Wave::Triangle,
         .vol = 0.35,
         .release = 0.02,
         .duty = 0.5};
  AddTone(b, 0, t);
  t.f0 = Midi(n0 + intervals[(k / 2) % 5]);
  t.dur = 0.16 + r.Uni(0, 0.15);
  t.release = 0.12;
  AddTone(b, static_cast<long>(0.05 * kRate), t);
  return b;
}

Buf ShowGameOver(int k) {
  Rng r(400 + k);
  Buf b;
  int notes = 3 + k % 3;
  double len = 0.14 + 0.02 * (k % 4);
  // Since 3 and 10 share no factor, ten consecutive clips use all ten roots.
  int root = kPenta[(k * 3) % 10];
  for (int i = 0; i < notes; ++i) {
    // For k = 2 the root is 72 and the five notes fall by 4 semitones each: 72, 68, 64, 60, 56.
    Tone t{.f0 = Midi(root - i * (2 + k % 3)),
           .dur = i == notes - 1 ? 0.5 + r.Uni(0, 0.3) : len,
           .wave = k % 2 ? Wave::Saw : Wave::Square,
           .vol = 0.35,
           .release = 0.04,
           .duty = 0.4,
           .lowpass = 2200};
    if (i == notes - 1) {
      // The last note sags by about six semitones while it fades.
      t.f1 = t.f0 * 0.7;
      t.vibRate = 6;
      t.vibDepth = 0.4;
      t.release = 0.2;
    }
    AddTone(b, static_cast<long>(i * len * kRate), t);
  }
  return b;
}

Buf ShowLaser(int k) {
  Rng r(500 + k);
  Buf b;
  // Ranges from 1400 down to 120 Hz for k = 0 to 4010 down to 255 Hz for k = 29.
  Tone t{.f0 = 1400.0 + 90 * k,
         .f1 = 120.0 + 15 * (k % 10),
         .dur = 0.09 + 0.008 * k + r.Uni(0, 0.02),
         .wave = k % 3 == 0 ? Wave::Saw : Wave::Square,
         .vol = 0.45,
         .attack = 0.001,
         .release = 0.04,
         .duty = 0.3,
         .lowpass = 6000};
  AddTone(b, 0, t);
  return b;
}

Buf ShowExplosion(int k) {
  Rng r(600 + k);
  Buf b;
  Noise n{.dur = 0.45 + 0.025 * k,
          .vol = 0.8,
          .decay = 0.01 + 0.002 * (k % 5),
          .lowpass = 900.0 + 120 * (k % 10),
          .attack = 0.003};
  AddNoise(b, 0, n, r);
  // The rumble's start drops with k, to 52 Hz for k = 29, which is still above the 35 Hz end. From
  // k = 38 on it would rise instead of fall.
  Tone t{.f0 = 110.0 - 2 * k, .f1 = 35, .dur = 0.3 + 0.01 * k, .wave = Wave::Sine, .vol = 0.6, .decayTo = 0.1};
  AddTone(b, 0, t);
  if (k % 3 == 1) {  // a second, later crackle
    // Half as long and twice as bright as the main burst. It ends before that burst does, so the
    // clip gets no longer.
    Noise c = n;
    c.dur *= 0.5;
    c.vol = 0.4;
    c.lowpass *= 2;
    AddNoise(b, static_cast<long>(0.12 * kRate), c, r);
  }
  return b;
}

}  // namespace

const std::vector<std::string>& ShowcaseCategories() {
  static const std::vector<std::string> c = {"jump", "powerup", "gameover", "laser", "coin", "explosion"};
  return c;
}

std::vector<Sound> RenderEffects() {
  std::vector<Sound> out;
  // Since every clip is scaled to its peak, this argument sets how loud the effects are relative
  // to one another; without it the peak is 0.85.
  out.push_back({"sfx/jump.wav", FinishShot(Jump(), 0.6), false});
  out.push_back({"sfx/switch.wav", FinishShot(Switch()), false});
  out.push_back({"sfx/death.wav", FinishShot(Death()), false});
  out.push_back({"sfx/collect.wav", FinishShot(Collect()), false});
  out.push_back({"sfx/spring.wav", FinishShot(Spring()), false});
  out.push_back({"sfx/click.wav", FinishShot(Click(), 0.7), false});
  out.push_back({"sfx/bump.wav", FinishShot(Bump(), 0.7), false});
  out.push_back({"sfx/countdown.wav", FinishShot(Beep(81, 0.14), 0.7), false});
  out.push_back({"sfx/countdown_go.wav", FinishShot(Beep(88, 0.38), 0.75), false});
  return out;
}

std::vector<Sound> RenderMusic() {
  std::vector<Sound> out;
  // Loops go straight to Finish: the leading silence and end fade of FinishShot would leave an
  // audible gap at the seam.
  out.push_back({"music/menu.wav", Finish(MenuMusic(), 0.8, true), true});
  out.push_back({"music/level.wav", Finish(LevelMusic(kChapters[0]), 0.8, true), true});
  out.push_back({"music/level2.wav", Finish(LevelMusic(kChapters[1]), 0.8, true), true});
  out.push_back({"music/level3.wav", Finish(LevelMusic(kChapters[2]), 0.8, true), true});
  return out;
}

std::vector<Sound> RenderShowcase() {
  using Gen = Buf (*)(int);
  // Paired by index with ShowcaseCategories, so both must keep the same order and length; an extra
  // category would read past this array.
  const Gen gens[6] = {ShowJump, ShowPowerUp, ShowGameOver, ShowLaser, ShowCoin, ShowExplosion};
  std::vector<Sound> out;
  const auto& cats = ShowcaseCategories();
  for (size_t c = 0; c < cats.size(); ++c)
    for (int k = 0; k < kShowcaseClips; ++k) {
      char name[64];
      std::snprintf(name, sizeof name, "showcase/%s_%02d.wav", cats[c].c_str(), k);
      out.push_back({name, FinishShot(gens[c](k), 0.8), false});
    }
  return out;
}

std::vector<Sound> RenderAll() {
  auto all = RenderEffects();
  // Music before showcase fixes the order of the files and of the lines in sounds.txt. The samples
  // are moved, not copied.
  for (auto* part : {&RenderMusic, &RenderShowcase}) {
    auto v = part();
    for (auto& s : v) all.push_back(std::move(s));
  }
  return all;
}

std::vector<uint8_t> EncodeWav(const std::vector<int16_t>& pcm, int rate) {
  std::vector<uint8_t> out;
  // Bytes are written lowest first by shifting, as WAV requires, so the result does not depend on
  // the machine's byte order.
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  auto u16 = [&](uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
  };
  auto tag = [&](const char* t) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(t[i]));
  };
  const uint32_t data = static_cast<uint32_t>(pcm.size() * 2);
  out.reserve(44 + data);
  tag("RIFF");
  // The RIFF size leaves out its own 8-byte header: 4 for WAVE, 24 for the fmt chunk and 8 for the
  // data header make 36.
  u32(36 + data);
  tag("WAVE");
  tag("fmt ");
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(static_cast<uint32_t>(rate));
  // Bytes per second: 88200 at 44100 Hz, with one channel of two bytes. The 2 that follows is the
  // size of one frame.
  u32(static_cast<uint32_t>(rate * 2));
  u16(2);
  u16(16);
  tag("data");
  u32(data);
  for (int16_t s : pcm) u16(static_cast<uint16_t>(s));
  return out;
}

bool WriteAll(const std::string& dir, std::string* err) {
  namespace fs = std::filesystem;
  std::string list;
  for (const auto& s : RenderAll()) {
    fs::path p = fs::path(dir) / s.path;
    std::error_code ec;
    // The error_code form does not throw; if the folder cannot be made, opening the file below
    // fails and is reported there.
    fs::create_directories(p.parent_path(), ec);
    auto bytes = EncodeWav(s.pcm);
    std::ofstream f(p, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!f) {
      if (err) *err = "synth: cannot write \"" + p.string() + "\"";
      // Files already written stay in place, and sounds.txt is not touched.
      return false;
    }
    char line[256];
    // The length includes the 2 ms lead of a one-shot, so the click is listed as "sfx/click.wav
    // 0.037 once".
    std::snprintf(line, sizeof line, "%s %.3f %s\n", s.path.c_str(), static_cast<double>(s.pcm.size()) / kRate,
                  s.loop ? "loop" : "once");
    list += line;
  }
  // Written last, after every sound has passed its check. Binary mode keeps the line ends as plain
  // newlines on every platform.
  std::ofstream f(fs::path(dir) / "sounds.txt", std::ios::binary | std::ios::trunc);
  f << list;
  if (!f) {
    if (err) *err = "synth: cannot write \"" + (fs::path(dir) / "sounds.txt").string() + "\"";
    return false;
  }
  return true;
}

}  // namespace synth
