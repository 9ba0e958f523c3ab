#pragma once
// Reads title data into a CTitleData: signature, version, chunks, the password step and the
// post-load pass. CTitleData::ReadTitleData runs it.

#include <cstdint>
#include <string>
#include <vector>

#include "model/RecordStream.h"

class CTitleData;

class CTitleReader {
 public:
  explicit CTitleReader(CTitleData& title);
  bool Read(const std::u16string& path, const std::vector<std::uint8_t>* memory);

 private:
  enum class LoopEnd { Done, Cancelled };
  LoopEnd ReadChunks(CRecordStream& file);
  void ReadGlobalsChunk(CRecordStream& stream);
  void ReadResources(CRecordStream& stream);
  void ReadVariables(CRecordStream& stream);
  void ReadObjects(CRecordStream& stream);
  void FinishLoading();
  void FixPublishDate();

  CTitleData& title_;
  std::int32_t load_time_ = 0;
  std::vector<std::uint8_t> deciphered_;
};
