#pragma once
// Alternative components of which at most one is shown: the shown entry is a child of the owner,
// just above its first child; the others belong to the group.

#include <vector>

class Button;
class Container;

class SelectionGroup {
public:
    explicit SelectionGroup(Container* iOwner) : mOwner(iOwner) {}
    // The entries not shown; the owner deletes the shown one.
    ~SelectionGroup();
    SelectionGroup(const SelectionGroup&) = delete;
    SelectionGroup& operator=(const SelectionGroup&) = delete;

    // Owned from then on; the first entry is shown at once.
    void add(Button* iEntry);
    // 1-based; 0 shows none. An index past the entries changes nothing.
    void select(int iIndex);
    // 1-based; 0 when none is shown.
    int get_current() const { return mCurrent; }
    // Deletes every entry, the shown one through the owner, and forgets the owner.
    void clear();

private:
    void deleteHidden();

    int mCurrent = 0;
    Container* mOwner;
    std::vector<Button*> mEntries;
};
