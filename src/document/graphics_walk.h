#pragma once
// The graphics-state walk that the content walkers (text, images, paths)
// share: q saves the walker's state and Q restores it, cm concatenates onto
// its CTM, and a Form XObject drawn with Do is walked from the walk's cache
// of decoded forms, within the depth and visit bounds (form_visits.h). What
// each walker does with every other operation is its own.

#include <span>

#include "document/access.h"
#include "document/content_operations.h"
#include "document/form_visits.h"
#include "document/saved_states.h"
#include "document/xobjects.h"

namespace quirelle {

// What Q gives back: the state its q saved. A walker whose state keeps some
// of its parts across Q overloads this for its state type.
template <class State>
void restore_state(State& state, const State& saved) {
  state = saved;
}

// Walks `ops` at `depth` from `state` (a struct with a Matrix `ctm`) and
// returns the state at their end; past max_form_depth nothing is walked.
// q, Q and cm act on the state; every other operation goes to
// `visit(state, op, operands)`.
template <class State, class Visit>
State walk_graphics(const Operations& ops, State state, int depth, Visit&& visit) {
  if (depth > max_form_depth) return state;
  SavedStates<State> saved;
  for (const Operation& op : ops.ops) {
    const auto operands = ops.operands_of(op);
    switch (op.op) {
      case ContentOperator::save: saved.push(state); break;
      case ContentOperator::restore: {
        State restored = state;
        saved.pop(restored);
        restore_state(state, restored);
        break;
      }
      case ContentOperator::concat:
        if (operands.size() >= 6) {
          Matrix m;
          for (size_t i = 0; i < 6; ++i) m[i] = number_of(&operands[i]);
          state.ctm = concat_matrix(m, state.ctm);
        }
        break;
      default: visit(state, op.op, operands); break;
    }
  }
  return state;
}

// The form that a Do drew, entered: `walk(form, ctm)` walks its operations
// at depth + 1 from `ctm`, the form's matrix on the CTM at the Do. Nothing
// is walked when enter_form refuses the form.
template <class Walk>
void walk_form(const Document& doc, FormVisits& visits, const DrawnXObject& drawn, const Matrix& ctm, int depth,
               Walk&& walk) {
  const DecodedForm* form = enter_form(doc, visits, drawn.id, *drawn.stream, depth);
  if (!form) return;
  walk(*form, concat_matrix(form->matrix, ctm));
  leave_form(visits);
}

}  // namespace quirelle
