// The whole syntax tree: every category's nodes.
#pragma once

#include "syntax/attributes.hpp"
#include "syntax/common.hpp"
#include "syntax/data.hpp"
#include "syntax/expressions.hpp"
#include "syntax/generics.hpp"
#include "syntax/paths.hpp"
#include "syntax/types.hpp"

#if __has_include("syntax/patterns.hpp")
#include "syntax/patterns.hpp"
#endif
#if __has_include("syntax/statements.hpp")
#include "syntax/statements.hpp"
#endif
#if __has_include("syntax/items.hpp")
#include "syntax/items.hpp"
#endif
