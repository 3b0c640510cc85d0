// Default hooks of Visit: each descends into the children its node kind
// lists in children.hpp, reading every child where it is.

#include "syntax/visit.hpp"

#include "syntax/children.hpp"

// How a child of each shape (see children.hpp) is reached from `obj`; the
// shapes that choose among the children are children.hpp's own.
#define MINTLEND_VISIT_CHILD(shape, ...) MINTLEND_VISIT_##shape(n, __VA_ARGS__)
#define MINTLEND_VISIT_One(obj, member, hook) self.visit_##hook(obj.member);
#define MINTLEND_VISIT_Opt(obj, member, hook) \
  if (obj.member) self.visit_##hook(*obj.member);
#define MINTLEND_VISIT_Ptr(obj, member, hook) self.visit_##hook(*obj.member);
#define MINTLEND_VISIT_OptPtr(obj, member, hook) \
  if (obj.member) self.visit_##hook(**obj.member);
#define MINTLEND_VISIT_Each(obj, member, hook) visit_each(self, obj.member, &Visit::visit_##hook);
#define MINTLEND_VISIT_Walk(obj, member, ...) walk(self, obj.member);
#define MINTLEND_VISIT_OptWalk(obj, member, ...) \
  if (obj.member) walk(self, *obj.member);
#define MINTLEND_VISIT_OptPtrWalk(obj, member, ...) \
  if (obj.member) walk(self, **obj.member);
#define MINTLEND_VISIT_EachWalk(obj, member, ...) visit_each(self, obj.member, &walk);
#define MINTLEND_VISIT_None MINTLEND_SHAPE_None
#define MINTLEND_VISIT_Switch(...) MINTLEND_SHAPE_Switch(MINTLEND_VISIT_, __VA_ARGS__)
#define MINTLEND_VISIT_CASE(...) MINTLEND_SHAPE_CASE(MINTLEND_VISIT_, __VA_ARGS__)
#define MINTLEND_VISIT_Let MINTLEND_SHAPE_Let
#define MINTLEND_VISIT_If(...) MINTLEND_SHAPE_If(MINTLEND_VISIT_, __VA_ARGS__)
#define MINTLEND_VISIT_Unless(...) MINTLEND_SHAPE_Unless(MINTLEND_VISIT_, __VA_ARGS__)

namespace mintlend::syntax {

namespace {

#define MINTLEND_VISIT_WALK_DECLARATION(Part) void walk(Visit& self, const Part& n);
MINTLEND_WALKED_PARTS(MINTLEND_VISIT_WALK_DECLARATION)

// Every element of a list, to its hook: one loop per element type rather
// than one in each descent that holds a list.
template <class T>
MINTLEND_NOINLINE void visit_each(Visit& self, const List<T>& children, void (Visit::*hook)(const T&)) {
  for (const T& child : children) (self.*hook)(child);
}
template <class T>
MINTLEND_NOINLINE void visit_each(Visit& self, const List<T>& children, void (*walk_part)(Visit&, const T&)) {
  for (const T& child : children) walk_part(self, child);
}

}  // namespace

#define MINTLEND_VISIT_DESCENT(Node, hook)                   \
  void Visit::visit_##hook([[maybe_unused]] const Node& n) { \
    [[maybe_unused]] Visit& self = *this;                    \
    MINTLEND_CHILDREN_##Node(MINTLEND_VISIT_CHILD)           \
  }
MINTLEND_HOOKED_NODES(MINTLEND_VISIT_DESCENT)

void Visit::visit_label_use(const Lifetime& node) { visit_lifetime(node); }

namespace {

#define MINTLEND_VISIT_WALK(Part) \
  void walk(Visit& self, const Part& n) { MINTLEND_CHILDREN_##Part(MINTLEND_VISIT_CHILD) }
MINTLEND_WALKED_PARTS(MINTLEND_VISIT_WALK)

}  // namespace

}  // namespace mintlend::syntax

// The core may be compiled as one unit of many sources.
#undef MINTLEND_VISIT_CHILD
#undef MINTLEND_VISIT_One
#undef MINTLEND_VISIT_Opt
#undef MINTLEND_VISIT_Ptr
#undef MINTLEND_VISIT_OptPtr
#undef MINTLEND_VISIT_Each
#undef MINTLEND_VISIT_Walk
#undef MINTLEND_VISIT_OptWalk
#undef MINTLEND_VISIT_OptPtrWalk
#undef MINTLEND_VISIT_EachWalk
#undef MINTLEND_VISIT_None
#undef MINTLEND_VISIT_Switch
#undef MINTLEND_VISIT_CASE
#undef MINTLEND_VISIT_Let
#undef MINTLEND_VISIT_If
#undef MINTLEND_VISIT_Unless
#undef MINTLEND_VISIT_WALK_DECLARATION
#undef MINTLEND_VISIT_DESCENT
#undef MINTLEND_VISIT_WALK
