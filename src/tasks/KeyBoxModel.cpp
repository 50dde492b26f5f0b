#include "KeyBoxModel.h"

namespace pyt::tasks {

int KeyBoxModel::indexOf(QChar letter)
{
    const char16_t c = letter.unicode();
    return c >= u'A' && c <= u'J' ? int(c - u'A') : -1;
}

void KeyBoxModel::setChecked(int k, bool on)
{
    if (k < 0 || k >= Count)
        return;
    boxes[size_t(k)].checked = on;
    notify();
}

int KeyBoxModel::checkedCount() const
{
    int c = 0;
    for (int k = 0; k < n && k < Count; ++k)
        c += boxes[size_t(k)].checked ? 1 : 0;
    return c;
}

}
