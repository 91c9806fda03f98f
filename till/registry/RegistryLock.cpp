/*
 * Lets a thread ask whether it already owns the mutex before locking it.
 */
#include "till/registry/RegistryLock.h"

#include "platform/lock/KWOwnerLock.h"

namespace brenlo::registry {

bool CKWLock::Take() {
  if (HeldByMe()) return false;
  mutex_.lock();
  owner_ = KWThreadId();
  ++count_;
  return true;
}

void CKWLock::Release() {
  // Cleared before unlocking; afterwards it could wipe the next owner's id.
  owner_ = 0xFFFFFFFFu;
  mutex_.unlock();
}

bool CKWLock::HeldByMe() const { return owner_.load() == KWThreadId(); }

}  // namespace brenlo::registry
