/*
 * Registers a libobs asynchronous input source with video and audio, flagged not to be duplicated,
 * and gives each created instance two named procedures on its proc handler. The engine pushes
 * frames and audio through those procedures, and each call is forwarded to the MevozSource built
 * in mevoz_create, the data pointer libobs later passes to mevoz_destroy. Properties are empty and
 * update, show and hide do nothing, so the defaults below are only written into the stored
 * settings.
 */
#include "MevozSource.h"

#include <obs-module.h>

#include <exception>

OBS_DECLARE_MODULE()
OBS_MODULE_USE_DEFAULT_LOCALE("Mevoz", "en-US")

namespace {

const char *mevoz_get_name(void *)
{
    return "Mevoz";
}

// The engine reaches the source through these procedures with a pointer to
// a libobs frame or audio record that stays valid for the call.
void mevoz_output_video(void *data, calldata_t *params)
{
    static_cast<MevozSource *>(data)->outputVideo(
        static_cast<const obs_source_frame *>(calldata_ptr(params, "frame")));
}

void mevoz_output_audio(void *data, calldata_t *params)
{
    static_cast<MevozSource *>(data)->outputAudio(
        static_cast<const obs_source_audio *>(calldata_ptr(params, "audio")));
}

// A constructor exception becomes a logged error and a null data pointer; the procedures are added
// only after the object exists, so they are never bound to null.
void *mevoz_create(obs_data_t *settings, obs_source_t *source)
{
    try {
        auto *mevoz = new MevozSource(settings, source);
        proc_handler_t *procedures = obs_source_get_proc_handler(source);
        // Each declaration names the procedure and its one pointer parameter, "frame" or "audio",
        // which the handlers above read back with calldata_ptr.
        proc_handler_add(procedures, "void mevoz_output_video(ptr frame)", mevoz_output_video, mevoz);
        proc_handler_add(procedures, "void mevoz_output_audio(ptr audio)", mevoz_output_audio, mevoz);
        return mevoz;
    } catch (const std::exception &error) {
        blog(LOG_ERROR, "Could not create device '%s': %s", obs_source_get_name(source), error.what());
        return nullptr;
    }
}

void mevoz_destroy(void *data)
{
    delete static_cast<MevozSource *>(data);
}

void mevoz_get_defaults(obs_data_t *settings)
{
    obs_data_set_default_int(settings, "frame_interval", 40);
    obs_data_set_default_int(settings, "res_type", 0);
    obs_data_set_default_int(settings, "video_format", 0);
    obs_data_set_default_bool(settings, "active", true);
    obs_data_set_default_string(settings, "color_space", "default");
    obs_data_set_default_string(settings, "color_range", "partial");
}

obs_properties_t *mevoz_get_properties(void *)
{
    return nullptr;
}

void mevoz_update(void *, obs_data_t *) {}
void mevoz_show(void *) {}
void mevoz_hide(void *) {}

void mevoz_register_source()
{
    // Zero-initialised, so every callback not set below stays null.
    obs_source_info mevoz_source_info = {};
    mevoz_source_info.id = "mevoz_input";
    mevoz_source_info.type = OBS_SOURCE_TYPE_INPUT;
    // ASYNC lets the source push frames with obs_source_output_video instead of rendering them
    // itself.
    mevoz_source_info.output_flags =
        OBS_SOURCE_VIDEO | OBS_SOURCE_AUDIO | OBS_SOURCE_ASYNC | OBS_SOURCE_DO_NOT_DUPLICATE;
    mevoz_source_info.get_name = mevoz_get_name;
    mevoz_source_info.create = mevoz_create;
    mevoz_source_info.destroy = mevoz_destroy;
    mevoz_source_info.get_defaults = mevoz_get_defaults;
    mevoz_source_info.get_properties = mevoz_get_properties;
    mevoz_source_info.update = mevoz_update;
    mevoz_source_info.show = mevoz_show;
    mevoz_source_info.hide = mevoz_hide;
    // The _s variant passes the struct size so libobs can tell which fields this build fills in.
    obs_register_source_s(&mevoz_source_info, sizeof(mevoz_source_info));
}

} // namespace

bool obs_module_load(void)
{
    mevoz_register_source();
    return true;
}
