#pragma once
// The graphics of one check box, built by its style. CheckBoxGSimple shows the style's picture
// of the box's state and checked flag.

class CheckBox;
class CheckBoxGSSimple;
class ClipGroup2D;
class Image2D;
class Texture;

class CheckBoxG {
public:
    // Neither is owned.
    CheckBoxG(const CheckBoxGSSimple* const iStyle, CheckBox* const iCheckBox) : mStyle(iStyle), mCheckBox(iCheckBox) {}
    virtual ~CheckBoxG() = default;
    CheckBoxG(const CheckBoxG&) = delete;
    CheckBoxG& operator=(const CheckBoxG&) = delete;

    virtual int render() = 0;
    virtual int refresh() = 0;
    // The picture that stands for the box whatever its state; none here.
    virtual Texture* getDefaultTexture() const { return nullptr; }
    virtual void setClipGroup(ClipGroup2D* iClipGroup) = 0;

protected:
    const CheckBoxGSSimple* const mStyle;
    CheckBox* const mCheckBox;
};

class CheckBoxGSimple : public CheckBoxG {
public:
    CheckBoxGSimple(const CheckBoxGSSimple* iStyle, CheckBox* iCheckBox);
    ~CheckBoxGSimple() override;

    int render() override;
    int refresh() override;
    // The style's checked, released picture.
    Texture* getDefaultTexture() const override;
    void setClipGroup(ClipGroup2D* iClipGroup) override;
    const Image2D* getImage() const { return mImage; }

private:
    // The check box's own state order.
    int getState() const;

    Image2D* mImage;
};
