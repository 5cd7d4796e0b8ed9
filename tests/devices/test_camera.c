/* A GStreamer plug-in for the test suite: a device provider offering one
 * synthetic camera, "Zelvo Test Camera" (class Video/Source), so that the
 * device lists and capture channels can be tested without hardware. The
 * camera is a live videotestsrc showing 100% colour bars, restricted to
 * the camera's fixed formats (the first is what a preview gets):
 *
 *   videotestsrc is-live=true pattern=smpte100 ! capsfilter caps=<formats>
 *
 *   640 x 480 at 30 fps, 320 x 240 at 15 fps, 1280 x 720 at 30 or 60 fps
 *
 * Loaded through GST_PLUGIN_PATH. The environment variable
 * ZELVO_TEST_CAMERA, read each time devices are probed or the camera is
 * opened, takes the camera away:
 *   "none"       the camera is not there (unplugged before listing);
 *   "unplugged"  the camera is listed but cannot be opened any more
 *                (its element is a V4L2 source of a device node that does
 *                not exist, which fails to open like a removed camera). */
#include <gst/gst.h>

#include <string.h>

#define CAMERA_NAME "Zelvo Test Camera"
#define CAMERA_FORMATS                                                \
  "video/x-raw, format=I420, width=640, height=480, framerate=30/1; " \
  "video/x-raw, format=I420, width=320, height=240, framerate=15/1; " \
  "video/x-raw, format=I420, width=1280, height=720, framerate={ 30/1, 60/1 }"

static gboolean camera_state_is(const char *state) {
  const char *value = g_getenv("ZELVO_TEST_CAMERA");
  return value && strcmp(value, state) == 0;
}

/* --- the camera's element: a bin of a type no element factory makes, so
 * the camera has no class id ------------------------------------------ */

typedef struct {
  GstBin parent;
} ZelvoTestCameraSource;
typedef struct {
  GstBinClass parent_class;
} ZelvoTestCameraSourceClass;

G_DEFINE_TYPE(ZelvoTestCameraSource, zelvo_test_camera_source, GST_TYPE_BIN);

static void zelvo_test_camera_source_class_init(ZelvoTestCameraSourceClass *klass) {}

static void zelvo_test_camera_source_init(ZelvoTestCameraSource *source) {}

/* --- the camera device ----------------------------------------------- */

typedef struct {
  GstDevice parent;
} ZelvoTestCamera;
typedef struct {
  GstDeviceClass parent_class;
} ZelvoTestCameraClass;

G_DEFINE_TYPE(ZelvoTestCamera, zelvo_test_camera, GST_TYPE_DEVICE);

static GstElement *zelvo_test_camera_create_element(GstDevice *device, const gchar *name) {
  GstElement *bin, *source, *filter;
  GstCaps *caps;
  GstPad *pad;

  if (camera_state_is("unplugged")) {
    GstElement *gone = gst_element_factory_make("v4l2src", name);
    if (gone) g_object_set(gone, "device", "/dev/zelvo-test-camera-unplugged", NULL);
    return gone;
  }
  bin = g_object_new(zelvo_test_camera_source_get_type(), "name", name, NULL);
  source = gst_element_factory_make("videotestsrc", NULL);
  filter = gst_element_factory_make("capsfilter", NULL);
  if (!source || !filter) {
    gst_object_unref(gst_object_ref_sink(bin));
    if (source) gst_object_unref(gst_object_ref_sink(source));
    if (filter) gst_object_unref(gst_object_ref_sink(filter));
    return NULL;
  }
  g_object_set(source, "is-live", TRUE, NULL);
  gst_util_set_object_arg(G_OBJECT(source), "pattern", "smpte100");
  caps = gst_device_get_caps(device);
  g_object_set(filter, "caps", caps, NULL);
  gst_caps_unref(caps);
  gst_bin_add_many(GST_BIN(bin), source, filter, NULL);
  gst_element_link(source, filter);
  pad = gst_element_get_static_pad(filter, "src");
  gst_element_add_pad(bin, gst_ghost_pad_new("src", pad));
  gst_object_unref(pad);
  return bin;
}

static void zelvo_test_camera_class_init(ZelvoTestCameraClass *klass) {
  GST_DEVICE_CLASS(klass)->create_element = zelvo_test_camera_create_element;
}

static void zelvo_test_camera_init(ZelvoTestCamera *camera) {}

/* --- the provider ---------------------------------------------------- */

typedef struct {
  GstDeviceProvider parent;
} ZelvoTestCameraProvider;
typedef struct {
  GstDeviceProviderClass parent_class;
} ZelvoTestCameraProviderClass;

G_DEFINE_TYPE(ZelvoTestCameraProvider, zelvo_test_camera_provider, GST_TYPE_DEVICE_PROVIDER);

static GList *zelvo_test_camera_provider_probe(GstDeviceProvider *provider) {
  GstCaps *caps;
  GstDevice *camera;

  if (camera_state_is("none")) return NULL;
  caps = gst_caps_from_string(CAMERA_FORMATS);
  camera = g_object_new(zelvo_test_camera_get_type(), "display-name", CAMERA_NAME, "device-class", "Video/Source",
                        "caps", caps, NULL);
  gst_caps_unref(caps);
  return g_list_append(NULL, camera);
}

static void zelvo_test_camera_provider_class_init(ZelvoTestCameraProviderClass *klass) {
  GstDeviceProviderClass *provider_class = GST_DEVICE_PROVIDER_CLASS(klass);
  provider_class->probe = zelvo_test_camera_provider_probe;
  gst_device_provider_class_set_static_metadata(provider_class, "Zelvo test camera provider", "Video/Source",
                                                "Offers a synthetic camera for tests", "Zelvo");
}

static void zelvo_test_camera_provider_init(ZelvoTestCameraProvider *provider) {}

static gboolean plugin_init(GstPlugin *plugin) {
  return gst_device_provider_register(plugin, "zelvotestcameraprovider", GST_RANK_PRIMARY,
                                      zelvo_test_camera_provider_get_type());
}

#define PACKAGE "zelvo-tests"
GST_PLUGIN_DEFINE(GST_VERSION_MAJOR, GST_VERSION_MINOR, zelvotestcamera,
                  "Synthetic capture devices for the Zelvo test suite", plugin_init, "1.0", "LGPL", PACKAGE,
                  "https://example.invalid/zelvo")
