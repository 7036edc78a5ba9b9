#pragma once
// A font slot with every field given, for the tests of the check, Fit and the editor.

#include "slots/FontSlots.h"

#include <string>

namespace qs::test {

inline FontSlot MakeSlot(const std::string& name, const std::string& face, int size, int offset, int space, int width,
                         int height, int line)
{
    FontSlot s;
    s.SetName(name);
    s.SetFaceName(face);
    s.SetPointSize(size);
    s.SetOffset(offset);
    s.SetSpacing(space);
    s.SetPageWidth(width);
    s.SetPageHeight(height);
    s.SetLineStep(line);
    return s;
}

}  // namespace qs::test
