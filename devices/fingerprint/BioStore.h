// CBioStore: the record class of the table "Biometrics", one row per enrolled finger, the template
// held enciphered in Extract behind a 16-byte header (reserved 0, header length 16, enciphered flag 1,
// reserved). Rows are read with their plain template (deciphered) and written enciphered; a plain row
// is written back as it is unless the force-encipher flag is on.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "db/KWTable.h"
#include "devices/fingerprint/BioKey.h"

namespace biofp {

inline constexpr int kExtractHeader = 16;
inline constexpr int kExtractMin = 8;
inline constexpr int kExtractMax = 1048576;

// The plain template of an Extract value: false (no template) for a size out of the window, a header
// length other than 16, or data that does not decipher.
bool DecodeExtract(const std::vector<uint8_t>& value, const TemplateKey& key, std::vector<uint8_t>& plain);
// The same for size bytes at value, into plain's storage.
bool DecodeExtract(const uint8_t* value, size_t size, const TemplateKey& key, std::vector<uint8_t>& plain);
// The Extract value of a plain template, enciphered, after header (its flag set to 1); false when the
// cipher refuses.
bool EncodeExtract(const uint8_t header[kExtractHeader], const std::vector<uint8_t>& plain, const TemplateKey& key,
                   std::vector<uint8_t>& value);

}  // namespace biofp

class CBioStore : public CKWTable {
 public:
  explicit CBioStore(const biofp::TemplateKey& key);

  int AddNew() override;
  int StructureTo() override;
  int StructureFrom() override;

  // The row of one finger (nonzero when it exists) and of one person.
  int SelectFinger(int role, uint32_t id, int digit);
  int SelectPerson(int role, uint32_t id);
  // Holds a plain template for the next write, with a fresh header (enciphered flag 1).
  void HoldTemplate(const std::vector<uint8_t>& plain);

  int32_t BioType = 1, RecordType = 0, Role = 0, ID = 0, Digit = 0, SubIndex = 0;
  std::vector<uint8_t> Template;   // the plain template of the current row (empty: none)
  std::vector<uint8_t> Blob;       // the Extract value as held, header and data
  bool ReadTemplate = true;        // off: rows load their key columns only
  bool ForceEncipher = false;      // on: every write enciphers

 private:
  biofp::TemplateKey key_;
  std::vector<uint8_t> value_, plain_;   // the next row's Extract and template, read in place
};
