#pragma once
// The graphics of one lift, built by its style: the track's background and the caret in the
// caret's state. LiftGStretched stretches one picture over each, LiftGSimple lays out three-part
// pictures.

class ClipGroup2D;
class Image2D;
class Image3Part;
class Lift;
class LiftGS;
class LiftGSSimple;
class LiftGSStretched;

class LiftG {
public:
    // Neither is owned.
    LiftG(const LiftGS* const iStyle, Lift* const iLift) : mStyle(iStyle), mLift(iLift) {}
    virtual ~LiftG() = default;
    LiftG(const LiftG&) = delete;
    LiftG& operator=(const LiftG&) = delete;

    // The background, then the caret.
    virtual int render() = 0;
    virtual int refresh() = 0;
    virtual void setClipGroup(ClipGroup2D* iClipGroup) = 0;

protected:
    // Pressed while dragged, rolled over while mouse cursor 0 is on it, else released.
    int getCaretState() const;

    const LiftGS* const mStyle;
    Lift* const mLift;
};

class LiftGStretched : public LiftG {
public:
    LiftGStretched(const LiftGSStretched* iStyle, Lift* iLift);
    ~LiftGStretched() override;

    int render() override;
    int refresh() override;
    void setClipGroup(ClipGroup2D* iClipGroup) override;
    const Image2D* getBackground() const { return mBackground; }
    const Image2D* getCaret() const { return mCaret; }

private:
    Image2D* mCaret;
    Image2D* mBackground;
};

class LiftGSimple : public LiftG {
public:
    LiftGSimple(const LiftGSSimple* iStyle, Lift* iLift);
    ~LiftGSimple() override;

    int render() override;
    int refresh() override;
    void setClipGroup(ClipGroup2D* iClipGroup) override;
    const Image3Part* getBackground() const { return mBackground; }
    const Image3Part* getCaret() const { return mCaret; }

private:
    Image3Part* mCaret;
    Image3Part* mBackground;
};
