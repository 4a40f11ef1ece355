// The journal's design, "gui/progress/notebook_front.gobj": the notebook's
// window with its front page (the spoken lines in a scrolling region, the
// riddle, the chapter and day, the chores with their marks and progress,
// the rewards) and its profile page (the hints), the profile buttons and
// the back button. The game's tests build it too, some widgets left out.
#pragma once
#include <string>
#include <vector>

namespace MV::Edit {
struct GuiObjs2;
}

namespace MVGameData {
constexpr const char* JOURNAL_DESIGN = "gui/progress/notebook_front.gobj";
// Every widget of the design into objs but those named in leaveOut.
void BuildJournalDesign(MV::Edit::GuiObjs2& objs, const std::vector<std::u16string>& leaveOut = {});
} // namespace MVGameData
