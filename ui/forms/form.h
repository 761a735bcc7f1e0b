// SPDX-License-Identifier: MIT
#pragma once
// A form: a top-level window with a name, listed in the registry of open forms while it is
// open. Closing it (by its close box or by Unload) first runs QueryUnload.
#include <QString>
#include <QWidget>

namespace tavisk::forms {

class Form : public QWidget {
    Q_OBJECT
public:
    explicit Form(const QString& name, QWidget* parent = nullptr);
    ~Form() override;

    const QString& Name() const { return name_; }

    // Closes the form: QueryUnload, then it leaves the registry, is hidden and is deleted
    // later. A request to close a form whose close is under way is ignored.
    void Unload();

    // The window's outer place and size (the window manager's frame included) and its client
    // size, in twips. Until the window manager has drawn the frame (before the first showing)
    // the outer size is the client size.
    float LeftTwips() const;
    float TopTwips() const;
    float OuterWidthTwips() const;
    float OuterHeightTwips() const;
    float ClientWidthTwips() const;
    float ClientHeightTwips() const;
    void MoveTwips(double left, double top);  // the outer top-left corner
    // Moves the box that OuterWidthTwips and OuterHeightTwips measure: the outer corner where
    // the frame is known, else the client area's corner. Centring the window before it is first
    // shown thus centres its client area, as the frame's size is not known yet.
    void MoveOuterBoxTwips(double left, double top);
    void ResizeClientTwips(double width, double height);

protected:
    virtual void QueryUnload() {}
    void closeEvent(QCloseEvent* event) override;
    // First shown, the form takes the keyboard: without a window manager nothing else gives
    // it, and a window manager gives it already.
    void showEvent(QShowEvent* event) override;
    // The focus rectangle of a picture box on the form that has the keyboard focus.
    void paintEvent(QPaintEvent* event) override;

private:
    QString name_;
    bool unloading_ = false;
    bool shown_ = false;
};

}  // namespace tavisk::forms
