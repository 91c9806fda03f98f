#include "devices/fingerprint/BioStore.h"

#include <cstring>

#include "platform/crypto/Des.h"
#include "platform/text/Text.h"

namespace biofp {

namespace {
uint32_t Read32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
uint16_t Read16(const uint8_t* p) {
  uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}
}  // namespace

bool DecodeExtract(const std::vector<uint8_t>& value, const TemplateKey& key, std::vector<uint8_t>& plain) {
  return DecodeExtract(value.data(), value.size(), key, plain);
}

bool DecodeExtract(const uint8_t* value, size_t size, const TemplateKey& key, std::vector<uint8_t>& plain) {
  plain.clear();
  if (size < static_cast<size_t>(kExtractMin) || size > static_cast<size_t>(kExtractMax)) return false;
  if (size < static_cast<size_t>(kExtractHeader) || Read32(value + 4) != kExtractHeader) return false;
  const uint8_t* data = value + kExtractHeader;
  const size_t n = size - kExtractHeader;
  if (Read16(value + 8) == 1) return brenlo::crypto::DesCbcDecryptTo(key.data(), data, n, plain);
  plain.assign(data, data + n);
  return true;
}

bool EncodeExtract(const uint8_t header[kExtractHeader], const std::vector<uint8_t>& plain, const TemplateKey& key,
                   std::vector<uint8_t>& value) {
  std::vector<uint8_t> data = plain;
  if (!brenlo::crypto::DesCbcEncrypt(key.data(), data) || data.size() != brenlo::crypto::DesCbcSize(plain.size()))
    return false;
  value.assign(header, header + kExtractHeader);
  const uint16_t flag = 1;
  std::memcpy(value.data() + 8, &flag, 2);
  value.insert(value.end(), data.begin(), data.end());
  return true;
}

}  // namespace biofp

CBioStore::CBioStore(const biofp::TemplateKey& key) : key_(key) {
  m_TableName = "BioMetrics";
  const char* keys[] = {"BioType", "RecordType", "Role", "ID", "Digit", "SubIndex"};
  for (int i = 0; i < 6; ++i) m_Keys[i] = keys[i];
}

int CBioStore::AddNew() {
  if (!CKWTable::AddNew()) return 0;
  BioType = 1;
  RecordType = 0;
  SetField("BioType", 1);
  SetField("RecordType", 0);
  return 1;
}

int CBioStore::StructureTo() {
  int v = 0;
  if (GetField("BioType", v)) BioType = v;
  if (GetField("RecordType", v)) RecordType = v;
  if (GetField("Role", v)) Role = v;
  if (GetField("ID", v)) ID = v;
  if (GetField("Digit", v)) Digit = v;
  if (GetField("SubIndex", v)) SubIndex = v;
  if (!ReadTemplate) return 1;
  Template.clear();
  // Read and deciphered into buffers kept from row to row, then swapped in.
  if (!GetField("Extract", value_) || value_.empty()) return 1;
  if (value_.size() < static_cast<size_t>(biofp::kExtractMin) || value_.size() > static_cast<size_t>(biofp::kExtractMax)) return 0;
  if (!biofp::DecodeExtract(value_.data(), value_.size(), key_, plain_)) {
    // A wrong header holds no template; one that does not decipher keeps its value, without a template.
    if (value_.size() >= static_cast<size_t>(biofp::kExtractHeader) && value_[4] == biofp::kExtractHeader) Blob = value_;
    return 0;
  }
  Blob.swap(value_);
  Template.swap(plain_);
  return 1;
}

int CBioStore::StructureFrom() {
  SetField("BioType", int(BioType));
  SetField("RecordType", int(RecordType));
  SetField("Role", int(Role));
  SetField("ID", int(ID));
  SetField("Digit", int(Digit));
  SetField("SubIndex", int(SubIndex));
  if (Template.empty()) return 1;
  const bool enciphered = Blob.size() >= static_cast<size_t>(biofp::kExtractHeader) && Blob[8] == 1 && Blob[9] == 0;
  if (!enciphered && !ForceEncipher && Blob.size() >= static_cast<size_t>(biofp::kExtractHeader)) {
    std::vector<uint8_t> value(Blob.begin(), Blob.begin() + biofp::kExtractHeader);
    value.insert(value.end(), Template.begin(), Template.end());
    return SetField("Extract", value.data(), static_cast<int>(value.size()));
  }
  uint8_t header[biofp::kExtractHeader] = {0, 0, 0, 0, biofp::kExtractHeader};
  if (Blob.size() >= static_cast<size_t>(biofp::kExtractHeader)) std::memcpy(header, Blob.data(), sizeof header);
  std::vector<uint8_t> value;
  if (!biofp::EncodeExtract(header, Template, key_, value)) return 0;
  Blob = value;
  return SetField("Extract", value.data(), static_cast<int>(value.size()));
}

int CBioStore::SelectFinger(int role, uint32_t id, int digit) {
  const std::string sql = brenlo::text::Format(
      "SELECT * FROM %s WHERE [BioType]=%d AND [RecordType]=0 AND [Role]=%d AND [ID]=%d AND [Digit]=%d AND "
      "[SubIndex]=0",
      m_TableName.c_str(), 1, role, static_cast<int>(id), digit);
  return MoveFirst(sql.c_str());
}

int CBioStore::SelectPerson(int role, uint32_t id) {
  const std::string sql = brenlo::text::Format("SELECT * FROM %s WHERE [BioType]=%d AND [RecordType]=0 AND [Role]=%d AND [ID]=%d",
                                               m_TableName.c_str(), 1, role, static_cast<int>(id));
  return MoveFirst(sql.c_str());
}

void CBioStore::HoldTemplate(const std::vector<uint8_t>& plain) {
  Template = plain;
  Blob.assign(biofp::kExtractHeader, 0);
  Blob[4] = biofp::kExtractHeader;
  Blob[8] = 1;
}
