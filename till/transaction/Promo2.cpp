#include "till/transaction/Promo2.h"

int CPromo2::Equ(int number) {
  timeplanMode_ = useGate_ = 0;
  if (!CPromo::Equ(number)) return 0;
  GetField("TimeplanMode", timeplanMode_);
  GetField("UseGate", useGate_);
  return 1;
}

bool CPromo2::ItemInFilterItem(const item5_def& item) const {
  if (m_Rec.FilterType != 1) return true;   // no filter, or an offer group (taken whole for now)
  const int category = item.ProdCat + 1;
  if (m_Rec.AnalysisNew) return category >= 1 && category <= 100 && m_Rec.AnalysisCats[category - 1] != 0;
  if (m_Rec.CatFlags == 0) return true;
  return category >= 1 && category <= 16 && (m_Rec.CatFlags & (1u << (category - 1))) != 0;
}
