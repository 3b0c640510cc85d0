// Fault injection for the tests: a switch that makes the core throw in the
// middle of a derive, to prove that the hosts contain any failure. The core
// calls checkpoint() at points where a real failure could happen (every
// nested production of the parser, the stages of the derive). Without
// MINTLEND_TEST_HOOKS (the proc-macro build) checkpoint() is an empty
// inline function and nothing else exists.
#pragma once

#ifdef MINTLEND_TEST_HOOKS
#include <new>

#include "tokens/error.hpp"
#endif

namespace mintlend::test_hooks {

#ifdef MINTLEND_TEST_HOOKS

enum class Fault { BadAlloc, LogicError };

// Per thread, so tests on other threads run undisturbed.
struct FaultPlan {
  // Checkpoints still to pass before the fault; negative: disarmed.
  long long countdown = -1;
  Fault fault = Fault::BadAlloc;
  // Checkpoints passed since the last reset, armed or not.
  long long passed = 0;
};

inline thread_local FaultPlan fault_plan;

// The checkpoint after `skip` more checkpoints throws `fault`, once.
inline void fail_at_checkpoint(long long skip, Fault fault) {
  fault_plan.countdown = skip;
  fault_plan.fault = fault;
  fault_plan.passed = 0;
}

inline void disarm() {
  fault_plan.countdown = -1;
  fault_plan.passed = 0;
}

inline long long checkpoints_passed() { return fault_plan.passed; }

inline void checkpoint() {
  FaultPlan& plan = fault_plan;
  ++plan.passed;
  if (plan.countdown < 0) return;
  if (plan.countdown-- > 0) return;
  plan.countdown = -1;
  if (plan.fault == Fault::BadAlloc) throw std::bad_alloc();
  throw tokens::InternalError("injected internal error");
}

#else

inline void checkpoint() {}

#endif

}  // namespace mintlend::test_hooks
