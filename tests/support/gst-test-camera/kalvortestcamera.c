/* A GStreamer device provider that lists test cameras, for the camera tests and benches only (never
 * installed). Load it with GST_PLUGIN_PATH pointing at its build folder and GST_REGISTRY at a
 * scratch file.
 *
 * KALVOR_TEST_CAMERAS        the cameras' names separated by ';' (default: one "Kalvor Test Camera").
 *                            Camera n has the device path "kalvor-test-camera-n".
 * KALVOR_TEST_CAMERA_HIDDEN  a file listing device paths, one a line, that are taken away; it is read
 *                            every 100 ms while a device monitor runs, so a test unplugs a camera by
 *                            writing its path there and plugs it back by removing the line.
 *
 * Each camera is a live videotestsrc showing SMPTE bars, whose left edge is grey and right edge
 * blue, so a picture shown the wrong way round is told at once. It offers I420 at 1280 x 720 and
 * 640 x 480, 30 frames a second. */
#include <gst/gst.h>
#include <string.h>

#define KALVOR_TEST_CAMERA_PATH_PREFIX "kalvor-test-camera-"

/* ---- the device ---- */

typedef struct {
    GstDevice parent;
    gchar* path;
} KalvorTestCamera;

typedef struct {
    GstDeviceClass parent_class;
} KalvorTestCameraClass;

G_DEFINE_TYPE(KalvorTestCamera, kalvor_test_camera, GST_TYPE_DEVICE)

static GstElement* kalvor_test_camera_create_element(GstDevice* device, const gchar* name)
{
    (void)device;
    GstElement* source = gst_element_factory_make("videotestsrc", name);
    if (!source)
        return NULL;
    g_object_set(source, "is-live", TRUE, NULL);
    gst_util_set_object_arg(G_OBJECT(source), "pattern", "smpte");
    return source;
}

static void kalvor_test_camera_finalize(GObject* object)
{
    g_free(((KalvorTestCamera*)object)->path);
    G_OBJECT_CLASS(kalvor_test_camera_parent_class)->finalize(object);
}

static void kalvor_test_camera_class_init(KalvorTestCameraClass* klass)
{
    GST_DEVICE_CLASS(klass)->create_element = kalvor_test_camera_create_element;
    G_OBJECT_CLASS(klass)->finalize = kalvor_test_camera_finalize;
}

static void kalvor_test_camera_init(KalvorTestCamera* camera) { camera->path = NULL; }

static GstDevice* kalvor_test_camera_new(const gchar* name, const gchar* path)
{
    GstCaps* caps = gst_caps_from_string("video/x-raw, format=(string)I420, width=(int)1280, height=(int)720, "
                                         "framerate=(fraction)30/1, pixel-aspect-ratio=(fraction)1/1; "
                                         "video/x-raw, format=(string)I420, width=(int)640, height=(int)480, "
                                         "framerate=(fraction)30/1, pixel-aspect-ratio=(fraction)1/1");
    GstStructure* properties = gst_structure_new("kalvor-test-camera", "device.path", G_TYPE_STRING, path, NULL);
    KalvorTestCamera* camera = g_object_new(kalvor_test_camera_get_type(), "display-name", name, "caps", caps,
                                            "device-class", "Video/Source", "properties", properties, NULL);
    camera->path = g_strdup(path);
    gst_caps_unref(caps);
    gst_structure_free(properties);
    return GST_DEVICE(camera);
}

/* ---- the provider ---- */

typedef struct {
    GstDeviceProvider parent;
    gchar** names;
    GstDevice** shown; /* one slot a camera: the device while it is plugged in, else NULL */
    guint poll;
} KalvorTestCameraProvider;

typedef struct {
    GstDeviceProviderClass parent_class;
} KalvorTestCameraProviderClass;

G_DEFINE_TYPE(KalvorTestCameraProvider, kalvor_test_camera_provider, GST_TYPE_DEVICE_PROVIDER)

static gchar* camera_path(guint index) { return g_strdup_printf(KALVOR_TEST_CAMERA_PATH_PREFIX "%u", index); }

/* Whether the hidden-cameras file names this path on a line of its own. */
static gboolean is_hidden(const gchar* hidden, const gchar* path)
{
    if (!hidden)
        return FALSE;
    gboolean found = FALSE;
    gchar** lines = g_strsplit(hidden, "\n", -1);
    for (gchar** line = lines; *line && !found; ++line)
        found = strcmp(g_strstrip(*line), path) == 0;
    g_strfreev(lines);
    return found;
}

static gchar* read_hidden(void)
{
    const gchar* file = g_getenv("KALVOR_TEST_CAMERA_HIDDEN");
    gchar* contents = NULL;
    if (file && *file && !g_file_get_contents(file, &contents, NULL, NULL))
        contents = NULL;
    return contents;
}

static gboolean kalvor_test_camera_provider_sync(gpointer data)
{
    KalvorTestCameraProvider* self = data;
    gchar* hidden = read_hidden();
    for (guint i = 0; self->names[i]; ++i) {
        gchar* path = camera_path(i);
        const gboolean wanted = !is_hidden(hidden, path);
        if (wanted && !self->shown[i]) {
            self->shown[i] = gst_object_ref_sink(kalvor_test_camera_new(self->names[i], path));
            gst_device_provider_device_add(GST_DEVICE_PROVIDER(self), self->shown[i]);
        } else if (!wanted && self->shown[i]) {
            gst_device_provider_device_remove(GST_DEVICE_PROVIDER(self), self->shown[i]);
            gst_object_unref(self->shown[i]);
            self->shown[i] = NULL;
        }
        g_free(path);
    }
    g_free(hidden);
    return G_SOURCE_CONTINUE;
}

static GList* kalvor_test_camera_provider_probe(GstDeviceProvider* provider)
{
    KalvorTestCameraProvider* self = (KalvorTestCameraProvider*)provider;
    gchar* hidden = read_hidden();
    GList* devices = NULL;
    for (guint i = 0; self->names[i]; ++i) {
        gchar* path = camera_path(i);
        if (!is_hidden(hidden, path))
            devices = g_list_append(devices, gst_object_ref_sink(kalvor_test_camera_new(self->names[i], path)));
        g_free(path);
    }
    g_free(hidden);
    return devices;
}

static gboolean kalvor_test_camera_provider_start(GstDeviceProvider* provider)
{
    KalvorTestCameraProvider* self = (KalvorTestCameraProvider*)provider;
    /* The cameras arrive on the first tick, as hot-plugged ones do: a monitor that lists the
     * devices of its start and then reads its bus would otherwise see each camera twice. */
    if (!self->poll)
        self->poll = g_timeout_add(100, kalvor_test_camera_provider_sync, self);
    return TRUE;
}

static void kalvor_test_camera_provider_stop(GstDeviceProvider* provider)
{
    KalvorTestCameraProvider* self = (KalvorTestCameraProvider*)provider;
    if (self->poll) {
        g_source_remove(self->poll);
        self->poll = 0;
    }
    for (guint i = 0; self->names[i]; ++i) {
        if (self->shown[i]) {
            gst_device_provider_device_remove(provider, self->shown[i]);
            gst_object_unref(self->shown[i]);
            self->shown[i] = NULL;
        }
    }
}

static void kalvor_test_camera_provider_finalize(GObject* object)
{
    KalvorTestCameraProvider* self = (KalvorTestCameraProvider*)object;
    if (self->poll)
        g_source_remove(self->poll);
    for (guint i = 0; self->names[i]; ++i) {
        if (self->shown[i])
            gst_object_unref(self->shown[i]);
    }
    g_free(self->shown);
    g_strfreev(self->names);
    G_OBJECT_CLASS(kalvor_test_camera_provider_parent_class)->finalize(object);
}

static void kalvor_test_camera_provider_class_init(KalvorTestCameraProviderClass* klass)
{
    GstDeviceProviderClass* provider_class = GST_DEVICE_PROVIDER_CLASS(klass);
    provider_class->probe = kalvor_test_camera_provider_probe;
    provider_class->start = kalvor_test_camera_provider_start;
    provider_class->stop = kalvor_test_camera_provider_stop;
    G_OBJECT_CLASS(klass)->finalize = kalvor_test_camera_provider_finalize;
    gst_device_provider_class_set_static_metadata(provider_class, "Kalvor test cameras", "Source/Video",
                                                  "Lists test cameras showing a test pattern", "Kalvor");
}

static void kalvor_test_camera_provider_init(KalvorTestCameraProvider* self)
{
    const gchar* names = g_getenv("KALVOR_TEST_CAMERAS");
    self->names = g_strsplit(names && *names ? names : "Kalvor Test Camera", ";", -1);
    self->shown = g_new0(GstDevice*, g_strv_length(self->names) + 1);
    self->poll = 0;
}

static gboolean plugin_init(GstPlugin* plugin)
{
    return gst_device_provider_register(plugin, "kalvortestcameraprovider", GST_RANK_PRIMARY,
                                        kalvor_test_camera_provider_get_type());
}

/* The plugin description names its source package through this macro. */
#define PACKAGE "kalvor-tests"
GST_PLUGIN_DEFINE(GST_VERSION_MAJOR, GST_VERSION_MINOR, kalvortestcamera, "Test cameras for Kalvor's tests", plugin_init,
                  "1.0", "Proprietary", "kalvor-tests", "https://invalid.example/")
