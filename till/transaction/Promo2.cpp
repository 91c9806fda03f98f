#include "till/transaction/Promo2.h"

int CPromo2::Equ(int number) {
  timeplanMode_ = useGate_ = 0;
  if (!CPromo::Equ(number)) return 0;
  GetField("TimeplanMode", timeplanMode_);
  GetField("UseGate", useGate_);
  return 1;
}

bool CPromo2::ItemInFilter(const promdet_def& promo, const item5_def& item) {
  if (promo.FilterType != 1) return true;   // no filter, or an offer group (taken whole for now)
  const int category = item.ProdCat + 1;
  if (promo.AnalysisNew) return category >= 1 && category <= 100 && promo.AnalysisCats[category - 1] != 0;
  if (promo.CatFlags == 0) return true;
  return category >= 1 && category <= 16 && (promo.CatFlags & (1u << (category - 1))) != 0;
}
