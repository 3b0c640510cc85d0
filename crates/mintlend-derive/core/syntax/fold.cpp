// Default hooks of Fold: each descends into the children its node kind
// lists in children.hpp. A child held in the node itself is folded in
// place (the node is the caller's); a child behind a Ptr or in a List is
// shared, and is folded as a copy that is kept only if it changed.

#include "syntax/fold.hpp"

#include <cstddef>
#include <cstring>

#include "syntax/children.hpp"

// How a child of each shape (see children.hpp) is reached from `obj`; the
// shapes that choose among the children are children.hpp's own.
#define MINTLEND_FOLD_CHILD(shape, ...) MINTLEND_FOLD_##shape(n, __VA_ARGS__)
#define MINTLEND_FOLD_One(obj, member, hook) self.fold_##hook(obj.member);
#define MINTLEND_FOLD_Opt(obj, member, hook) \
  if (obj.member) self.fold_##hook(*obj.member);
#define MINTLEND_FOLD_Ptr(obj, member, hook) fold_shared(self, obj.member, &Fold::fold_##hook);
#define MINTLEND_FOLD_OptPtr(obj, member, hook) \
  if (obj.member) fold_shared(self, *obj.member, &Fold::fold_##hook);
#define MINTLEND_FOLD_Each(obj, member, hook) fold_each(self, obj.member, &Fold::fold_##hook);
#define MINTLEND_FOLD_Walk(obj, member, ...) walk(self, obj.member);
#define MINTLEND_FOLD_OptWalk(obj, member, ...) \
  if (obj.member) walk(self, *obj.member);
#define MINTLEND_FOLD_OptPtrWalk(obj, member, ...) \
  if (obj.member) fold_shared(self, *obj.member, &walk);
#define MINTLEND_FOLD_EachWalk(obj, member, ...) fold_each(self, obj.member, &walk);
#define MINTLEND_FOLD_None MINTLEND_SHAPE_None
#define MINTLEND_FOLD_Switch(...) MINTLEND_SHAPE_Switch(MINTLEND_FOLD_, __VA_ARGS__)
#define MINTLEND_FOLD_CASE(...) MINTLEND_SHAPE_CASE(MINTLEND_FOLD_, __VA_ARGS__)
#define MINTLEND_FOLD_Let MINTLEND_SHAPE_Let
#define MINTLEND_FOLD_If(...) MINTLEND_SHAPE_If(MINTLEND_FOLD_, __VA_ARGS__)
#define MINTLEND_FOLD_Unless(...) MINTLEND_SHAPE_Unless(MINTLEND_FOLD_, __VA_ARGS__)

namespace mintlend::syntax {

namespace {

#define MINTLEND_FOLD_WALK_DECLARATION(Part) void walk(Fold& self, Part& n);
MINTLEND_WALKED_PARTS(MINTLEND_FOLD_WALK_DECLARATION)

// A copy starts byte for byte equal to its original, so a child that no
// hook changed always compares equal, and keeps being shared. (A spurious
// difference would only cost the sharing.) The folded copy is made by
// memcpy, which creates it, and not by T's own copy: unoptimized, that
// would be a second copy of the node, written out move by move.
template <class T>
struct Scratch {
  alignas(T) unsigned char bytes[sizeof(T)];
  MINTLEND_INLINE T& copy_of(const T& from) { return *static_cast<T*>(std::memcpy(bytes, &from, sizeof(T))); }
};
template <class T>
void copy_bytes(T& to, const T& from) {
  std::memcpy(static_cast<void*>(&to), static_cast<const void*>(&from), sizeof(T));
}
template <class T>
bool same_bytes(const T& a, const T& b) {
  return std::memcmp(static_cast<const void*>(&a), static_cast<const void*>(&b), sizeof(T)) == 0;
}

// A child behind a Ptr: the Ptr is re-pointed at a new node only if the
// folded copy differs.
template <class T>
MINTLEND_NOINLINE void fold_shared(Fold& self, Ptr<T>& child, void (Fold::*hook)(T&)) {
  Scratch<T> scratch;
  T& copy = scratch.copy_of(*child);
  (self.*hook)(copy);
  if (!same_bytes(copy, *child)) child = Ptr<T>(copy);
}
template <class T>
MINTLEND_NOINLINE void fold_shared(Fold& self, Ptr<T>& child, void (*walk_part)(Fold&, T&)) {
  Scratch<T> scratch;
  T& copy = scratch.copy_of(*child);
  walk_part(self, copy);
  if (!same_bytes(copy, *child)) child = Ptr<T>(copy);
}

// The elements of a List: the list gets a buffer of its own, once, at
// the first element whose folded copy differs.
template <class T>
void keep(List<T>& children, T*& edited, std::size_t i, const T& copy) {
  if (same_bytes(copy, children[i])) return;
  if (edited == nullptr) edited = children.edit();
  copy_bytes(edited[i], copy);
}
template <class T>
MINTLEND_NOINLINE void fold_each(Fold& self, List<T>& children, void (Fold::*hook)(T&)) {
  T* edited = nullptr;
  for (std::size_t i = 0; i < children.size(); ++i) {
    Scratch<T> scratch;
    T& copy = scratch.copy_of(children[i]);
    (self.*hook)(copy);
    keep(children, edited, i, copy);
  }
}
template <class T>
MINTLEND_NOINLINE void fold_each(Fold& self, List<T>& children, void (*walk_part)(Fold&, T&)) {
  T* edited = nullptr;
  for (std::size_t i = 0; i < children.size(); ++i) {
    Scratch<T> scratch;
    T& copy = scratch.copy_of(children[i]);
    walk_part(self, copy);
    keep(children, edited, i, copy);
  }
}

}  // namespace

#define MINTLEND_FOLD_DESCENT(Node, hook)            \
  void Fold::fold_##hook([[maybe_unused]] Node& n) { \
    [[maybe_unused]] Fold& self = *this;             \
    MINTLEND_CHILDREN_##Node(MINTLEND_FOLD_CHILD)    \
  }
MINTLEND_HOOKED_NODES(MINTLEND_FOLD_DESCENT)

void Fold::fold_label_use(Lifetime& node) { fold_lifetime(node); }

namespace {

#define MINTLEND_FOLD_WALK(Part) \
  void walk(Fold& self, Part& n) { MINTLEND_CHILDREN_##Part(MINTLEND_FOLD_CHILD) }
MINTLEND_WALKED_PARTS(MINTLEND_FOLD_WALK)

}  // namespace

}  // namespace mintlend::syntax

// The core may be compiled as one unit of many sources.
#undef MINTLEND_FOLD_CHILD
#undef MINTLEND_FOLD_One
#undef MINTLEND_FOLD_Opt
#undef MINTLEND_FOLD_Ptr
#undef MINTLEND_FOLD_OptPtr
#undef MINTLEND_FOLD_Each
#undef MINTLEND_FOLD_Walk
#undef MINTLEND_FOLD_OptWalk
#undef MINTLEND_FOLD_OptPtrWalk
#undef MINTLEND_FOLD_EachWalk
#undef MINTLEND_FOLD_None
#undef MINTLEND_FOLD_Switch
#undef MINTLEND_FOLD_CASE
#undef MINTLEND_FOLD_Let
#undef MINTLEND_FOLD_If
#undef MINTLEND_FOLD_Unless
#undef MINTLEND_FOLD_WALK_DECLARATION
#undef MINTLEND_FOLD_DESCENT
#undef MINTLEND_FOLD_WALK
