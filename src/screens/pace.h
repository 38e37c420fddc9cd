// The reader's pace of the tours: how long each automated pause lasts, or whether it waits
// for ENTER instead of the clock. Set once from the command line; by default every pause keeps
// the length its screen asks for.
#pragma once

namespace norvalix {

/// The length every automated step pauses for.
inline constexpr int automated_pause_seconds = 5;

struct Pace {
    int seconds = 0;    ///< 1 to 59: the length of every automated pause; 0 keeps the screens'
    bool step = false;  ///< each automated pause waits for ENTER instead of the clock
    bool zero_ends = false;  ///< 0 typed at such a pause ends the program (`--show`)
};

/// The pace of this run.
inline Pace pace;

/// How many seconds a pause that its screen asks to last `asked` seconds lasts at this pace:
/// an automated pause takes the reader's length; a shorter one (the splash's four seconds)
/// keeps its own unless the reader's is shorter still.
int paced_seconds(int asked);

/// Whether the pause asked to last `asked` seconds waits for ENTER at this pace.
bool pause_waits_for_enter(int asked);

/// Waits until ENTER is pressed; every other key is taken and ignored, but for 0 when the pace
/// lets it end the program (status 0). Ctrl-Break still ends the program, as the break check
/// runs on every pass.
void wait_for_enter();

}  // namespace norvalix
