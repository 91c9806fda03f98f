// Record classes of the product catalogue: products, barcodes, departments, groups, PLU modifiers,
// till functions and preset keys. Each binds CKWTable to its table and moves the current row into and
// out of its record structure.
#pragma once
#include "db/KWDB8Api.h"
#include <cstdint>
#include <string>

#include "db/KWTable.h"
#include "db/records/CatalogueDefs.h"

// Products. Besides prod_def the object holds the long description (the whole Description column),
// ten price bands in hundredths and the all-bands flag of the CSV import. Update(mode) with a nonzero
// mode writes only the volatile ("V$") columns.
class KWDB8_API CProduct : public CKWTable {
 public:
  CProduct();
  ~CProduct() override;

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

  prod_def m_Rec;

 private:
  void ResetExtras();

  std::string m_Description;
  int32_t m_Price[10];
  int m_AllPriceBands = 0;

 protected:
  int ImportCSVBody(CStdioFile& file, int mode) override;   // one row per CSV line
};

class KWDB8_API CBarc : public CKWTable {
 public:
  CBarc();
  ~CBarc() override;
  int Equ(const char* barcode);
  int AddUpdate(barc_def& rec);
  int StructureTo() override;
  int StructureFrom() override;
  barc_def m_Rec;

 protected:
  int ImportCSVBody(CStdioFile& file, int mode) override;   // one row per CSV line
};

class KWDB8_API CDept : public CKWTable {
 public:
  CDept();
  ~CDept() override;
  int Equ(int dept);
  int AddUpdate(dept_def& rec);
  int StructureTo() override;
  int StructureFrom() override;
  dept_def m_Rec;

 protected:
  int ImportCSVBody(CStdioFile& file, int mode) override;   // one row per CSV line
};

class KWDB8_API CGroup : public CKWTable {
 public:
  CGroup();
  ~CGroup() override;
  int Equ(int group);
  int AddUpdate(group_def& rec);
  int StructureTo() override;
  int StructureFrom() override;
  group_def m_Rec;

 protected:
  int ImportCSVBody(CStdioFile& file, int mode) override;   // one row per CSV line
};

class KWDB8_API CPLUModifier : public CKWTable {
 public:
  CPLUModifier();
  ~CPLUModifier() override;
  int Equ(int modifier);
  int AddUpdate(plumod2_def& rec);
  int StructureTo() override;
  int StructureFrom() override;
  plumod2_def m_Rec;
};

class KWDB8_API CFunction : public CKWTable {
 public:
  CFunction();
  ~CFunction() override;
  int Equ(int function);
  int AddUpdate(funcctrl2_def& rec);
  int StructureTo() override;
  int StructureFrom() override;
  funcctrl2_def m_Rec;
};

class KWDB8_API CPreset : public CKWTable {
 public:
  CPreset();
  ~CPreset() override;
  int Equ(int screen, int preset);
  int AddUpdate(preset2_def& rec);
  int StructureTo() override;
  int StructureFrom() override;
  preset2_def m_Rec;
};
