// Record classes of the product catalogue: products, barcodes, departments, groups, PLU modifiers,
// till functions and preset keys. Each binds CKWTable to its table and moves the current row into and
// out of its record structure.
#pragma once
#include "db/KWDB8Api.h"
#include <cstdint>
#include <string>

#include "db/records/CatalogueDefs.h"
#include "db/records/RecordTable.h"

// Products. Besides prod_def the object holds the long description (the whole Description column),
// ten price bands in hundredths and the all-bands flag of the CSV import. Update(mode) with a nonzero
// mode writes only the volatile ("V$") columns.
class KWDB8_API CProduct : public brenlo::records::RecordTable<prod_def> {
 public:
  CProduct();

  int Equ(uint64_t plu);
  int AddUpdate(prod_def& rec, int mode);
  int UpdateCurrent(prod_def& rec, int mode);   // the current row, without a lookup
  std::string& GetDescription() { return m_Description; }
  void SetDescription(const char* text) { m_Description = text ? text : ""; }
  int32_t getPrice(int band) const;             // band 0..9; 0 for any other
  void setPrice(int band, int32_t price);       // band 0..9; others ignored
  void SetAllPriceBands(int all) { m_AllPriceBands = all; }
  int GetAllPriceBands() const { return m_AllPriceBands; }

  int StructureTo() override;
  int StructureFrom() override;
  int FieldFilter(const char* column, std::string& value) override;   // 0 for the "V$" columns

 private:
  void ResetExtras();

  std::string m_Description;
  int32_t m_Price[10];
  int m_AllPriceBands = 0;

 protected:
  int ImportCSVBody(CStdioFile& file, int mode) override;   // one row per CSV line
};

class KWDB8_API CBarc : public brenlo::records::RecordTable<barc_def> {
 public:
  CBarc();
  int Equ(const char* barcode);
  int AddUpdate(barc_def& rec);

 protected:
  int ImportCSVBody(CStdioFile& file, int mode) override;   // one row per CSV line
};

class KWDB8_API CDept : public brenlo::records::RecordTable<dept_def> {
 public:
  CDept();

 protected:
  int ImportCSVBody(CStdioFile& file, int mode) override;   // one row per CSV line
};

class KWDB8_API CGroup : public brenlo::records::RecordTable<group_def> {
 public:
  CGroup();

 protected:
  int ImportCSVBody(CStdioFile& file, int mode) override;   // one row per CSV line
};

class KWDB8_API CPLUModifier : public brenlo::records::RecordTable<plumod2_def> {
 public:
  CPLUModifier();
};

class KWDB8_API CFunction : public brenlo::records::RecordTable<funcctrl2_def> {
 public:
  CFunction();
};

class KWDB8_API CPreset : public brenlo::records::RecordTable<preset2_def> {
 public:
  CPreset();
  int Equ(int screen, int preset);
  int AddUpdate(preset2_def& rec);
};
