#include "platform/x11/x11_window.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/core/coordinate_spaces.h"
#include "platform/core/cp932.h"
#include "platform/core/error.h"
#include "platform/x11/x11_window_properties.h"

namespace platform {

namespace {

// The PutImage request's own bytes before its pixels.
constexpr std::size_t PutImageHeader = 24;

// No style is resizable (the client area keeps its size), so none offers
// resizing or maximising. A dialog cannot be minimised either.
std::optional<MotifHints> MotifHintsFor(BorderStyle border) {
  switch (border) {
    case BorderStyle::bsNone:
      return BorderlessHints;
    case BorderStyle::bsDialog:
      return DialogHints;
    case BorderStyle::bsSingle:
    case BorderStyle::bsSizeable:
      return MotifHints{
          .flags = motif::HasFunctions | motif::HasDecorations,
          .functions = motif::Move | motif::Minimise | motif::Close,
          .decorations = motif::Border | motif::Title | motif::Menu | motif::MinimiseBox};
  }
  return std::nullopt;
}

xcb_window_t CreateTopLevel(const X11Connection& connection, const WindowDescription& description,
                            Scale scale, std::int32_t width, std::int32_t height) {
  xcb_connection_t* c = connection.Get();
  const xcb_window_t window = xcb_generate_id(c);
  // The events of the main window; no property changes, so that our own
  // title writes tell us nothing.
  const std::uint32_t events = XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_KEY_PRESS |
                               XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
  const std::uint32_t values[] = {connection.Packer().PixelOf(description.Color), 0, events,
                                  connection.Colormap()};
  const ScreenPoint corner = ToScreen(LogicalPoint{description.Left, description.Top}, scale);
  xcb_create_window(c, static_cast<std::uint8_t>(connection.Visual().Depth), window,
                    connection.Screen().root, static_cast<std::int16_t>(corner.X),
                    static_cast<std::int16_t>(corner.Y), static_cast<std::uint16_t>(width),
                    static_cast<std::uint16_t>(height), 0,
                    XCB_WINDOW_CLASS_INPUT_OUTPUT, connection.Visual().Id,
                    XCB_CW_BACK_PIXEL | XCB_CW_BORDER_PIXEL | XCB_CW_EVENT_MASK | XCB_CW_COLORMAP,
                    values);
  return window;
}

// The device pixels of a region of logical pixels at `scale`.
CopyRegion DeviceRegion(const CopyRegion& logical, Scale scale) {
  return CopyRegion{.DestX = ToDeviceLength(logical.DestX, scale),
                    .DestY = ToDeviceLength(logical.DestY, scale),
                    .SourceX = 0,
                    .SourceY = 0,
                    .Width = ToDeviceLength(logical.Width, scale),
                    .Height = ToDeviceLength(logical.Height, scale)};
}

}  // namespace

X11WindowManagerHints MainWindowHints(const X11Atoms& atoms, const WindowDescription& description,
                                      Scale scale) {
  const ScreenPoint corner = ToScreen(LogicalPoint{description.Left, description.Top}, scale);
  return X11WindowManagerHints{.X = corner.X,
                               .Y = corner.Y,
                               .Width = ToDeviceLength(description.ClientWidth, scale),
                               .Height = ToDeviceLength(description.ClientHeight, scale),
                               .Type = atoms.NetWmWindowTypeNormal,
                               .Motif = MotifHintsFor(description.Border),
                               .TransientFor = std::nullopt,
                               .Icon = true};
}

std::int32_t RowsPerPut(std::size_t maximumRequestBytes, std::size_t rowBytes) {
  if (rowBytes == 0 || maximumRequestBytes <= PutImageHeader + rowBytes) return 1;
  const std::size_t rows = (maximumRequestBytes - PutImageHeader) / rowBytes;
  return static_cast<std::int32_t>(std::min<std::size_t>(rows, MaxBitmapSide));
}

std::int32_t ColumnsPerPut(std::size_t maximumRequestBytes, std::size_t bytesPerPixel,
                           std::int32_t width) {
  const auto paddedRow = [bytesPerPixel](std::size_t columns) {
    return (columns * bytesPerPixel + 3) / 4 * 4;
  };
  if (bytesPerPixel == 0 || maximumRequestBytes <= PutImageHeader) return 1;
  const std::size_t room = maximumRequestBytes - PutImageHeader;
  std::size_t columns = std::min(static_cast<std::size_t>(std::max(width, 1)), room / bytesPerPixel);
  while (columns > 1 && paddedRow(columns) > room) --columns;
  return static_cast<std::int32_t>(std::max<std::size_t>(columns, 1));
}

X11Window::X11Window(std::shared_ptr<X11SharedState> shared, const WindowDescription& description,
                     Scale scale)
    : backendShared_(std::move(shared)),
      connection_(backendShared_->connection),
      scale_(scale),
      width_(ToDeviceLength(description.ClientWidth, scale)),
      height_(ToDeviceLength(description.ClientHeight, scale)),
      window_(CreateTopLevel(*connection_, description, scale_, width_, height_)),
      gc_(xcb_generate_id(connection_->Get())),
      pointerAndPlace_(connection_, window_, width_, height_, scale_),
      background_(description.Color) {
  if (width_ <= 0 || height_ <= 0 || width_ > MaxBitmapSide || height_ > MaxBitmapSide) {
    throw PlatformError(ErrorInvalidParameter, "The window's client area is empty or too large");
  }
  xcb_connection_t* c = connection_->Get();
  const std::uint32_t noExposures = 0;
  xcb_create_gc(c, gc_, window_, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
  const X11Atoms& atoms = connection_->Atoms();
  DescribeToWindowManager(c, atoms, window_, MainWindowHints(atoms, description, scale_));
  SetX11Name(c, atoms, window_, X11Name::Title, titleText_.Convert(description.Caption));
  if (!backendShared_->applicationTitle.empty()) SetTaskBarName(backendShared_->applicationTitle);
  xcb_map_window(c, window_);
  connection_->Flush();
  backendShared_->mainWindow = this;
}

X11Window::~X11Window() {
  if (backendShared_->mainWindow == this) backendShared_->mainWindow = nullptr;
  xcb_connection_t* c = connection_->Get();
  xcb_free_gc(c, gc_);
  xcb_destroy_window(c, window_);
  xcb_flush(c);
}

void X11Window::SetTitle(std::string_view cp932) {
  SetX11Name(connection_->Get(), connection_->Atoms(), window_, X11Name::Title,
             titleText_.Convert(cp932));
}

void X11Window::SetTaskBarName(std::string_view utf8) {
  SetX11Name(connection_->Get(), connection_->Atoms(), window_, X11Name::IconName, utf8);
}

X11PutTarget X11Window::Target() const {
  return X11PutTarget{window_, gc_, static_cast<std::uint8_t>(connection_->Visual().Depth)};
}

BgrxView X11Window::Picture() {
  // Made at the first need: where the frames come from lent pixels, never.
  if (!shared_ && !kept_) {
    if (connection_->ShowsPictureBytesAsTheyAre()) {
      shared_ = X11SharedImage::Create(connection_, std::size_t{4} * width_ * height_);
    }
    if (shared_) {
      FillBgrx(BgrxView{shared_->Data(), width_, height_}, background_);
    } else {
      kept_.emplace(width_, height_, background_);
    }
  }
  if (shared_) return BgrxView{shared_->Data(), width_, height_};
  return BgrxView{kept_->Data(), width_, height_};
}

void X11Window::CopyToClient(std::int32_t x, std::int32_t y, std::int32_t width,
                             std::int32_t height, const BitmapHandle& source, std::int32_t sourceX,
                             std::int32_t sourceY) {
  if (const X11LentPixels* lent =
          ShownAsLent<X11LentPixels>(source, connection_->Lender(), scale_)) {
    // The bitmap's pixels are where the server reads them: the part on the
    // window goes without a copy.
    const CopyRegion region = ClipCopy(width_, height_, x, y, width, height, source.Width,
                                       source.Height, sourceX, sourceY);
    if (region.Empty()) return;
    lent->Image()->Put(Target(), source.Width, source.Height, region.SourceX, region.SourceY,
                       region.Width, region.Height, region.DestX, region.DestY);
    lentShown_ = LentPut{lent->Image(), source.Width, source.Height, region};
    return;
  }
  const BgrxView picture = Picture();
  if (shared_) shared_->AwaitWritable();
  const CopyRegion region =
      CopyAtScale(picture, scale_, x, y, width, height, source, sourceX, sourceY);
  if (region.Empty()) return;
  lentShown_.reset();
  PutOwn(DeviceRegion(region, scale_));
}

void X11Window::PutOwn(const CopyRegion& region) {
  Picture();
  if (shared_) {
    shared_->Put(Target(), width_, height_, region.DestX, region.DestY, region.Width,
                 region.Height, region.DestX, region.DestY);
    return;
  }
  PutThroughConnection(region);
}

void X11Window::PutThroughConnection(const CopyRegion& region) {
  const X11PixelPacker& packer = connection_->Packer();
  const bool asTheyAre = connection_->ShowsPictureBytesAsTheyAre();
  // A row too long for one request (a large window on a server with a
  // small request limit) goes in pieces side by side.
  const std::int32_t columnsPerPut =
      ColumnsPerPut(connection_->MaximumRequestBytes(), packer.BytesPerPixel(), region.Width);
  const BgrxView picture = Picture();
  xcb_connection_t* c = connection_->Get();
  for (std::int32_t left = 0; left < region.Width; left += columnsPerPut) {
    const std::int32_t columns = std::min(columnsPerPut, region.Width - left);
    // Rows are padded to 32 bits, the scanline pad of every pixmap format
    // of 16, 24 and 32 bits a pixel.
    const std::size_t rowBytes =
        (static_cast<std::size_t>(columns) * packer.BytesPerPixel() + 3) / 4 * 4;
    const std::int32_t rowsPerPut =
        std::min(region.Height, RowsPerPut(connection_->MaximumRequestBytes(), rowBytes));
    staging_.resize(rowBytes * static_cast<std::size_t>(rowsPerPut));
    const std::int32_t x = region.DestX + left;
    for (std::int32_t first = 0; first < region.Height; first += rowsPerPut) {
      const std::int32_t rows = std::min(rowsPerPut, region.Height - first);
      for (std::int32_t row = 0; row < rows; ++row) {
        const std::uint8_t* from =
            picture.Pixels +
            (static_cast<std::size_t>(region.DestY + first + row) * width_ + x) * 4;
        std::uint8_t* to = staging_.data() + static_cast<std::size_t>(row) * rowBytes;
        if (asTheyAre) {
          std::memcpy(to, from, static_cast<std::size_t>(columns) * 4);
        } else {
          packer.Pack(from, to, columns);
        }
      }
      xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window_, gc_,
                    static_cast<std::uint16_t>(columns), static_cast<std::uint16_t>(rows),
                    static_cast<std::int16_t>(x), static_cast<std::int16_t>(region.DestY + first),
                    0, static_cast<std::uint8_t>(connection_->Visual().Depth),
                    static_cast<std::uint32_t>(rowBytes * static_cast<std::size_t>(rows)),
                    staging_.data());
    }
  }
  connection_->Flush();
}

void X11Window::Repaint() {
  if (lentShown_) {
    const LentPut& shown = *lentShown_;
    shown.image->Put(Target(), shown.imageWidth, shown.imageHeight, shown.region.SourceX,
                     shown.region.SourceY, shown.region.Width, shown.region.Height,
                     shown.region.DestX, shown.region.DestY);
    return;
  }
  PutOwn(CopyRegion{0, 0, 0, 0, width_, height_});
}

std::vector<std::uint8_t> X11Window::Shown() const {
  std::vector<std::uint8_t> pixels(std::size_t{4} * width_ * height_);
  if (shared_ || kept_) {
    const std::uint8_t* picture = shared_ ? shared_->Data() : kept_->Bytes().data();
    std::copy(picture, picture + pixels.size(), pixels.begin());
  } else {
    FillBgrx(BgrxView{pixels.data(), width_, height_}, background_);
  }
  if (lentShown_) {
    const LentPut& shown = *lentShown_;
    for (std::int32_t row = 0; row < shown.region.Height; ++row) {
      const std::uint8_t* from =
          shown.image->Data() +
          (static_cast<std::size_t>(shown.region.SourceY + row) * shown.imageWidth +
           shown.region.SourceX) * 4;
      std::copy(from, from + std::size_t{4} * shown.region.Width,
                pixels.begin() +
                    static_cast<std::ptrdiff_t>(
                        (static_cast<std::size_t>(shown.region.DestY + row) * width_ +
                         shown.region.DestX) * 4));
    }
  }
  for (std::size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 0;
  return pixels;
}

}  // namespace platform
