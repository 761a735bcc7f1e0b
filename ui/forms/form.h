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
    bool Unloading() const { return unloading_; }

    // The window's outer place and size (borders included) and its client size, in twips.
    // Where the platform does not know the frame (offscreen, no window manager, not yet
    // shown), the frame counts as 4 pixels on each side.
    float LeftTwips() const;
    float TopTwips() const;
    float OuterWidthTwips() const;
    float OuterHeightTwips() const;
    float ClientWidthTwips() const;
    float ClientHeightTwips() const;
    void MoveTwips(double left, double top);  // the outer top-left corner
    void ResizeClientTwips(double width, double height);

protected:
    virtual void QueryUnload() {}
    void closeEvent(QCloseEvent* event) override;

private:
    QSize OuterSize() const;

    QString name_;
    bool unloading_ = false;
};

}  // namespace tavisk::forms
