#pragma once

// Gives the program a little more processor time than ordinary programs get,
// so that encoding keeps up on a busy machine. The raise is modest (never a
// real-time class, which could starve the rest of the system) and only what
// the process is allowed to do: without the right to lower its nice value the
// priority stays as it was. Returns true when the priority was raised.
bool raiseProcessPriority();
