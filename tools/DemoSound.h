#pragma once
// The demo title's sound, made here like its pictures: a short two-note chime as a WAV file
// (16-bit mono PCM, 22050 Hz) that fades out.

#include <cmath>
#include <cstdint>
#include <vector>

namespace demosound {

using Bytes = std::vector<std::uint8_t>;

inline void PutLittleEndian(Bytes& bytes, std::uint32_t value, int size) {
  for (int i = 0; i < size; ++i) bytes.push_back(std::uint8_t(value >> (8 * i)));
}

inline Bytes Chime() {
  constexpr std::uint32_t kRate = 22050;
  constexpr double kPi = 3.14159265358979323846;
  const double notes[] = {660.0, 880.0};  // E5, then A5
  constexpr std::uint32_t kNoteSamples = kRate * 3 / 10;
  std::vector<std::int16_t> samples;
  for (double frequency : notes) {
    for (std::uint32_t i = 0; i < kNoteSamples; ++i) {
      const double t = double(i) / kRate;
      const double fade = 1.0 - double(i) / kNoteSamples;
      samples.push_back(std::int16_t(9000.0 * fade * std::sin(2 * kPi * frequency * t)));
    }
  }
  const std::uint32_t data_size = std::uint32_t(samples.size() * 2);
  Bytes wav = {'R', 'I', 'F', 'F'};
  PutLittleEndian(wav, 36 + data_size, 4);
  wav.insert(wav.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  PutLittleEndian(wav, 16, 4);         // format chunk size
  PutLittleEndian(wav, 1, 2);          // PCM
  PutLittleEndian(wav, 1, 2);          // mono
  PutLittleEndian(wav, kRate, 4);      // samples per second
  PutLittleEndian(wav, kRate * 2, 4);  // bytes per second
  PutLittleEndian(wav, 2, 2);          // block align
  PutLittleEndian(wav, 16, 2);         // bits per sample
  wav.insert(wav.end(), {'d', 'a', 't', 'a'});
  PutLittleEndian(wav, data_size, 4);
  for (std::int16_t sample : samples) PutLittleEndian(wav, std::uint16_t(sample), 2);
  return wav;
}

}  // namespace demosound
