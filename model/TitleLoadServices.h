#pragma once
// What the title reader asks of higher layers and of services built elsewhere. The player
// installs the real ones at start-up; until then the stand-ins give the simplest answers.

#include <cstdint>
#include <string>
#include <vector>

class CTitleData;
class CRes;

class ITitleLoadServices {
 public:
  virtual ~ITitleLoadServices() = default;
  // Adds the built-in variables: right after the title record (during_load) and after loading.
  virtual void CreateBuiltinVariables(CTitleData& title, bool during_load) = 0;
  // Resolves the id lists of nodes that only the title services know (prerequisites ...).
  virtual void ResolveIdLists(CTitleData& title) = 0;
  // The media probes, run once the required players are known.
  virtual void CheckMediaSupport(CTitleData& title) = 0;
  virtual void CheckFlashSupport(CTitleData& title) = 0;
  // Whether the file of an external resource exists.
  virtual bool ResourceFileExists(const CRes& resource) = 0;
};

// Asks for the password of an enciphered title and deciphers what follows its GLBL record.
class ITitleDecryptor {
 public:
  virtual ~ITitleDecryptor() = default;
  // True with the accepted password; false when the learner gave up.
  virtual bool AskPassword(CTitleData& title, const std::vector<std::uint8_t>& verifier, std::u16string& password) = 0;
  // The plain chunks; empty ends the reading. Raises TitleReadError for damaged bytes.
  virtual std::vector<std::uint8_t> Decipher(const CTitleData& title, const std::u16string& password,
                                             const std::vector<std::uint8_t>& bytes) = 0;
};

// Stand-ins: the title's own built-in variables, no probes; a resource exists when its
// local path (LocalResourcePath) names a file.
ITitleLoadServices& StandInTitleLoadServices();
// Refuses every enciphered title, as a cancelled password dialog would (the reader itself
// asks through the real one, DefaultTitleDecryptor()).
ITitleDecryptor& StandInTitleDecryptor();
