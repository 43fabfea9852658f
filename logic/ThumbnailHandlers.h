#pragma once

// The thumbnails' event handlers, named as the layout's event table binds them, written once for
// both windows: a form derives from this with itself as TForm and gives the two bodies,
// ImageMouseMove(row) and ImageClick(row).
template <class TForm> class TThumbnailHandlers
{
public:
    void Image1MouseMove() { Form().ImageMouseMove(1); }
    void Image2MouseMove() { Form().ImageMouseMove(2); }
    void Image3MouseMove() { Form().ImageMouseMove(3); }
    void Image4MouseMove() { Form().ImageMouseMove(4); }
    void Image1Click() { Form().ImageClick(1); }
    void Image2Click() { Form().ImageClick(2); }
    void Image3Click() { Form().ImageClick(3); }
    void Image4Click() { Form().ImageClick(4); }

private:
    TForm& Form() noexcept { return static_cast<TForm&>(*this); }
};
