#pragma once
// The records of one effect file, in file order. A spell keeps one for every effect its file
// names; the records are read and kept but no rule applies them.

#include "QD_Effect.h"

#include <vector>

class QD_SpellEffect {
public:
    // Reads the file of effect index 0 to 2 (QD_EFFECTS) from the working directory. A missing
    // file, or an index without a row (QD_NO_EFFECT), is logged and gives an empty effect.
    explicit QD_SpellEffect(int effectIndex);
    // Invoked effects hold on to the records, which a move keeps in place and a copy would not.
    QD_SpellEffect(const QD_SpellEffect&) = delete;
    QD_SpellEffect& operator=(const QD_SpellEffect&) = delete;
    QD_SpellEffect(QD_SpellEffect&&) = default;
    QD_SpellEffect& operator=(QD_SpellEffect&&) = default;

    const std::vector<QD_Effect>& get_effects() const { return mEffects; }

private:
    void read_file(const char* path);

    std::vector<QD_Effect> mEffects;
};
