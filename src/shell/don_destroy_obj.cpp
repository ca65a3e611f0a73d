/*
 * Sets the keep flag at creation, before its first frame.
 */
#include "shell/don_destroy_obj.h"

#include "platform/scene_object.h"

void DonDestroyObj::OnCreate() { Object().SetKeepAcrossScenes(true); }
