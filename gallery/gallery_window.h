#pragma once

#include <QWidget>
#include <memory>

namespace gallery {

// The gallery's window: every visual control of the library on one surface,
// with a few of them wired to each other.
class GalleryWindow : public QWidget {
  public:
    GalleryWindow();
    ~GalleryWindow() override;

    // Puts the window into the state the screenshot shows (progress under way).
    void prepareScreenshot();
    // Whether the browser has shown its page.
    bool browserReady() const;

  private:
    struct Controls;
    std::unique_ptr<Controls> c;
};

}  // namespace gallery
