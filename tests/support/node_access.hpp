// Checked access to the alternative a syntax node holds, for tests: the
// node as T, or an exception (which fails the test) when it holds another
// kind, so that a wrong parse is reported rather than read as T.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <typeinfo>

namespace mintlend::testing {

template <class T, class Node>
const T& node_as(const Node& node) {
  if (const T* value = node.template get_if<T>()) return *value;
  throw std::logic_error(std::string("the node does not hold a ") + typeid(T).name());
}

template <class T, class Node>
T& node_as(Node& node) {
  if (T* value = node.template get_if<T>()) return *value;
  throw std::logic_error(std::string("the node does not hold a ") + typeid(T).name());
}

// Element i of a list, or an exception (a test failure) past its end, as
// std::vector::at gives.
template <class List>
const auto& checked_at(const List& list, std::size_t i) {
  if (i >= list.size())
    throw std::out_of_range("index " + std::to_string(i) + " of a list of " + std::to_string(list.size()));
  return list[i];
}

// The kind a node of union type Node has when it holds a T.
template <class T, class Node>
typename Node::KindEnum kind_holding() {
  return Node(T{}).kind;
}

}  // namespace mintlend::testing
