/*
 * Runs the player's weapon inventory as indices into weaponOrder, where entry 0 is the holstered
 * slot. After start() has linked and numbered the weapons, update() turns input, drops and death
 * into requests, and select() starts the SelectWeapon routine that swaps the active object and
 * hands the new weapon to the aim controller, player and camera kick. Ownership lives in each
 * weapon's haveWeapon; totalWeapons is only a stored count, refreshed by UpdateTotalWeapons. The
 * dropWeapon flag carries a drop over to the next selection and is cleared when SelectWeapon
 * begins.
 */
#include "game/player/PlayerWeapons.h"

#include "game/controls/InputControl.h"
#include "game/player/CameraKick.h"
#include "game/player/FPSPlayer.h"
#include "game/player/WeaponBehavior.h"
#include "platform/kit/AimController.h"
#include "platform/kit/AmmoText.h"
#include "platform/kit/MovementController.h"

namespace sr::game {

namespace {

// `haveWeaponAgain` is called both bare (the revive) and with an index (a later death), so its
// one operation takes an optional argument.
OpInfo haveWeaponAgainOp() {
    OpInfo o;
    o.name = "haveWeaponAgain";
    o.arity = 1;
    o.call = [](Component& c, const std::vector<Value>& args, std::string& err) {
        auto& self = static_cast<PlayerWeapons&>(c);
        // A missing argument and an explicit none both mean the bare form, which goes back to
        // firstWeapon.
        if (args.empty() || args[0].isNone()) {
            self.haveWeaponAgain();
            return true;
        }
        if (args.size() > 1) {
            err = "takes at most 1 argument, got " + std::to_string(args.size());
            return false;
        }
        int index = 0;
        // An argument that does not convert is reported through err and nothing is selected, so
        // the current weapon stays in hand.
        if (!args[0].toInt(index)) {
            err = "argument 1: expected a whole number, got " + args[0].describe();
            return false;
        }
        self.haveWeaponAgain(index);
        return true;
    };
    return o;
}

}  // namespace

void PlayerWeapons::reflect(Reflection<PlayerWeapons>& r) {
    r.field("fxVoulme", &PlayerWeapons::fxVoulme);
    r.field("InputComponent", &PlayerWeapons::InputComponent);
    r.field("FPSWalkerComponent", &PlayerWeapons::FPSWalkerComponent);
    r.field("FPSPlayerComponent", &PlayerWeapons::FPSPlayerComponent);
    r.field("CurrentWeaponBehaviorComponent", &PlayerWeapons::CurrentWeaponBehaviorComponent);
    r.field("IronsightsComponent", &PlayerWeapons::IronsightsComponent);
    r.field("CameraKickComponent", &PlayerWeapons::CameraKickComponent);
    r.field("WeaponMeshAnimationComponent", &PlayerWeapons::WeaponMeshAnimationComponent);
    r.field("WeaponObjAnimationComponent", &PlayerWeapons::WeaponObjAnimationComponent);
    r.field("CurWeaponObjAnimationComponent", &PlayerWeapons::CurWeaponObjAnimationComponent);
    r.field("CameraAnimationComponent", &PlayerWeapons::CameraAnimationComponent);
    r.field("firstWeapon", &PlayerWeapons::firstWeapon);
    r.field("backupWeapon", &PlayerWeapons::backupWeapon);
    r.field("maxWeapons", &PlayerWeapons::maxWeapons);
    r.field("totalWeapons", &PlayerWeapons::totalWeapons);
    r.field("currentWeapon", &PlayerWeapons::currentWeapon);
    r.field("weaponOrder", &PlayerWeapons::weaponOrder);
    r.field("playerObj", &PlayerWeapons::playerObj);
    r.field("ammoGuiObj", &PlayerWeapons::ammoGuiObj);
    r.field("ammoGuiObjInstance", &PlayerWeapons::ammoGuiObjInstance);
    r.field("myTransform", &PlayerWeapons::myTransform);
    r.field("mainCamTransform", &PlayerWeapons::mainCamTransform);
    r.field("waterMuzzleFlashColor", &PlayerWeapons::waterMuzzleFlashColor);
    r.field("switchTime", &PlayerWeapons::switchTime);
    r.field("sprintSwitchTime", &PlayerWeapons::sprintSwitchTime);
    r.field("switching", &PlayerWeapons::switching);
    r.field("sprintSwitching", &PlayerWeapons::sprintSwitching);
    r.field("dropWeapon", &PlayerWeapons::dropWeapon);
    r.field("deadDropped", &PlayerWeapons::deadDropped);
    r.field("changesnd", &PlayerWeapons::changesnd);
    r.field("audioPaused", &PlayerWeapons::audioPaused);
    r.field("aSources", &PlayerWeapons::aSources);
    r.field("aSource", &PlayerWeapons::aSource);

    // Registered as a routine because it waits in the middle of a switch. The name has to stay
    // equal to the string that select() passes to startRoutine.
    r.routine("SelectWeapon", &PlayerWeapons::SelectWeapon);
    r.typeInfo().ops.push_back(haveWeaponAgainOp());
    r.op("DropWeapon", &PlayerWeapons::DropWeapon);
    r.op("UpdateTotalWeapons", &PlayerWeapons::UpdateTotalWeapons);
}

// Links and lookups ----------------------------------------------------------------------------

WeaponBehavior* PlayerWeapons::weaponAt(int index) const {
    if (index < 0 || index >= static_cast<int>(weaponOrder.size())) return nullptr;
    GameObject* go = weaponOrder[static_cast<std::size_t>(index)].get();
    return go ? go->getComponent<WeaponBehavior>() : nullptr;
}

bool PlayerWeapons::owned(int index) const {
    const WeaponBehavior* w = weaponAt(index);
    return w && w->haveWeapon;
}

// Runs at start and again on each switch. The order matters: the camera yields the CameraKick, the
// kick can yield playerObj, and the player object yields the remaining components. Links that are
// already set are kept, apart from myTransform and the camera transform, which are renewed; if no
// main camera is found, the earlier camera link stays.
void PlayerWeapons::link() {
    myTransform = &transform();
    if (Camera* cam = Camera::main(scene())) mainCamTransform = &cam->transform();
    if (Transform* cam = mainCamTransform.get()) {
        if (!CameraKickComponent) CameraKickComponent = cam->gameObject().getComponent<CameraKick>();
        if (!CameraAnimationComponent) CameraAnimationComponent = cam->gameObject().getComponent<Animation>();
    }
    // The camera kick is the hub that knows the player when the holder was not told.
    if (!playerObj && CameraKickComponent) playerObj = CameraKickComponent->playerObj;
    if (GameObject* player = playerObj.get()) {
        if (!InputComponent) InputComponent = player->getComponent<InputControl>();
        if (!FPSWalkerComponent) FPSWalkerComponent = player->getComponent<kit::MovementController>();
        if (!FPSPlayerComponent) FPSPlayerComponent = player->getComponent<FPSPlayer>();
        if (!IronsightsComponent) IronsightsComponent = player->getComponent<kit::AimController>();
    }
}

// The shop's record of what was bought is the truth about the shop guns; the scene only places
// them. "Gun1" is never written and defaults to owned.
void PlayerWeapons::applyShopOwnership() {
    static constexpr const char* keys[kShopGuns] = {"Gun1", "Gun2", "Gun3"};
    // Gun n belongs to weaponOrder[n], so "Gun2" decides entry 2. Only a stored 1 counts as owned,
    // and the result overwrites whatever haveWeapon the scene had set.
    for (int gun = 1; gun <= kShopGuns; ++gun) {
        WeaponBehavior* w = weaponAt(gun);
        if (!w) continue;
        w->haveWeapon = prefs().getInt(keys[gun - 1], gun == 1 ? 1 : 0) == 1;
    }
}

// Set-up -----------------------------------------------------------------------------------------

void PlayerWeapons::start() {
    fxVoulme = prefs().getFloat("FXValue", 0.8f);
    link();
    // A holder with no list keeps the weapon the scene linked.
    if (WeaponBehavior* first = weaponAt(firstWeapon)) CurrentWeaponBehaviorComponent = first;

    if (GameObject* player = playerObj.get()) {
        // The switch sound gets a source of its own on the player, held in aSource, so that
        // changing its clip in SelectWeapon leaves the weapon sound in aSources[1] alone.
        if (auto* source = player->addComponent<AudioSource>()) {
            source->spatialBlend = 0;
            aSource = source;
        }
    }
    aSources.clear();
    for (AudioSource* s : gameObject().getComponents<AudioSource>()) aSources.emplace_back(s);

    if (ammoGuiObj) {
        ammoGuiObjInstance = engine().instantiate(ammoGuiObj, glm::vec3(0), transform().rotation());
        if (!ammoGuiObjInstance) {
            engineLog().warning(gameObject().name() + ": PlayerWeapons.ammoGuiObj: template \"" + ammoGuiObj.name +
                                "\" could not be made; the ammunition count stays hidden");
        }
    }
    // Each usable entry learns its own index and the ammunition text. An entry without a
    // WeaponBehavior keeps its place, so the indices of the later weapons do not shift.
    for (std::size_t i = 0; i < weaponOrder.size(); ++i) {
        WeaponBehavior* w = weaponAt(static_cast<int>(i));
        if (!w) {
            engineLog().warning(gameObject().name() + ": PlayerWeapons.weaponOrder[" + std::to_string(i) +
                                "]: no WeaponBehavior on this entry; it cannot be selected");
            continue;
        }
        w->weaponNumber = static_cast<int>(i);
        // Weapons that are inactive now start later; they find the text through this link.
        if (GameObject* gui = ammoGuiObjInstance.get()) {
            w->ammoGuiObj = gui;
            // The true argument asks for inactive children as well. With a single text both links
            // point to it; with two or more, the first two are taken in the order found.
            const auto texts = gui->getComponentsInChildren<kit::AmmoText>(true);
            if (!texts.empty()) {
                w->AmmoText1 = texts[0];
                w->AmmoText2 = texts.size() > 1 ? texts[1] : texts[0];
            }
        }
    }

    applyShopOwnership();
    // If the first weapon is not owned, the player starts with entry 0, which SelectWeapon accepts
    // without ownership.
    select(owned(firstWeapon) ? firstWeapon : 0);

    // The backup weapon cannot be dropped by key and is left out of the total, so a player who
    // holds nothing else counts as having 0 weapons. The flags must be set before the count below.
    if (WeaponBehavior* backup = weaponAt(backupWeapon)) {
        backup->droppable = false;
        backup->addsToTotalWeaps = false;
    }
    UpdateTotalWeapons();
    setUpDone_ = true;
}

void PlayerWeapons::select(int index) { startRoutine("SelectWeapon", Value(index)); }

// Calls from other components show in the trace, so scripts and tests can follow the inventory.
void PlayerWeapons::traceCall(const char* op, int index) const {
    Trace& t = engine().trace();
    if (t.active()) t.event("weapons", {{"op", std::string("PlayerWeapons.") + op}, {"index", index}});
}

// Frame step -------------------------------------------------------------------------------------

void PlayerWeapons::update() {
    // Selection runs before the two flags are refreshed, so it sees the values left by the
    // previous frame or by SelectWeapon. switchStamped_ keeps the initial switchTime from passing
    // for a real switch early in the game.
    stepSelection();
    const float now = time().time();
    switching = switchStamped_ && now < switchTime + kSwitchSeconds;
    sprintSwitching = now < sprintSwitchTime + kSprintSwitchSeconds;
    stepWeaponSoundPause();
}

void PlayerWeapons::lateUpdate() {
    // The camera has moved by now; the weapons go with it.
    if (Transform* cam = mainCamTransform.get()) transform().setPosition(cam->position());
}

// Handles one frame of inventory input. The early returns hold back everything below them,
// including the death drop; only the shooting check makes an exception for a dead player, so that
// a weapon still firing can be dropped at death.
void PlayerWeapons::stepSelection() {
    if (time().timeSinceLevelLoad() <= kSettleSeconds) return;
    const kit::MovementController* walker = FPSWalkerComponent.get();
    const InputControl* input = InputComponent.get();
    const FPSPlayer* player = FPSPlayerComponent.get();
    WeaponBehavior* current = CurrentWeaponBehaviorComponent.get();
    const bool dead = player && player->hitPoints < 1;
    const bool sprinting = walker && walker->sprintActive;

    if (walker && !walker->grounded && sprinting) return;
    if (switching || sprintSwitching) return;
    if (current && current->shooting && !dead) return;
    if (walker && walker->holdingObject) return;

    // The holster slot, weapons marked as not droppable and those with dropWillDupe ignore the
    // drop key, and so does a sprinting player.
    if (input && (input->dropPress || input->xboxDpadDownPress) && currentWeapon != 0 && !sprinting && current &&
        current->droppable && !current->dropWillDupe) {
        DropWeapon(currentWeapon);
    }
    // deadDropped limits this to one drop while it stays set. It is set before the call because
    // DropWeapon reads it, together with the health, to recognise a death drop.
    if (dead && !deadDropped) {
        if (WeaponBehavior* w = CurrentWeaponBehaviorComponent.get()) {
            w->droppable = true;
            if (GameObject* flash = w->muzzleRendererComponent.get()) flash->setActive(false);
        }
        deadDropped = true;
        DropWeapon(currentWeapon);
    }

    if (input && (input->mouseWheel < 0 || input->selectPrevPress || input->xboxDpadLeftPress)) {
        const int found = previousWeapon();
        // A result of -1 means no other owned weapon exists, and the current one stays.
        if (found >= 0) select(found);
    } else if ((input && (input->mouseWheel > 0 || input->selectNextPress || input->xboxDpadRightPress)) ||
               (dropWeapon && totalWeapons > 0)) {
        const int found = nextWeapon();
        if (found >= 0) select(found);
    }

    // Ownership is not checked for direct keys; SelectWeapon refuses a weapon that is not owned.
    // Comparing with currentWeapon avoids replaying the switch for the weapon already in hand.
    const int direct = directSelection();
    if (direct >= 0 && direct != currentWeapon) select(direct);
}

// Searches downwards from the current weapon, then wraps to the top. With 5 entries, current 2 and
// only 2 and 4 owned, it tests 1 and 0, then finds 4.
int PlayerWeapons::previousWeapon() const {
    const int count = static_cast<int>(weaponOrder.size());
    for (int i = currentWeapon - 1; i >= 0; --i) {
        if (owned(i)) return i;
    }
    for (int i = count - 1; i >= 0; --i) {
        if (i != currentWeapon && owned(i)) return i;
    }
    return -1;
}

int PlayerWeapons::nextWeapon() const {
    const int count = static_cast<int>(weaponOrder.size());
    // After a drop the backup weapon is passed over, so the player gets a regular weapon while one
    // is left.
    const auto fits = [&](int i) { return i != currentWeapon && owned(i) && !(dropWeapon && i == backupWeapon); };
    for (int i = currentWeapon + 1; i < count; ++i) {
        if (fits(i)) return i;
    }
    // The wrapped search can stop before the last entry: either the first loop has already tested
    // it, or it is the current weapon.
    for (int i = 0; i < count - 1; ++i) {
        if (fits(i)) return i;
    }
    return -1;
}

int PlayerWeapons::directSelection() const {
    const InputControl* input = InputComponent.get();
    if (!input) return -1;
    if (input->holsterPress) return 0;
    const bool keys[9] = {input->selectWeap1Press,
                          input->selectWeap2Press,
                          input->selectWeap3Press,
                          input->selectWeap4Press,
                          input->selectWeap5Press,
                          input->selectWeap6Press,
                          input->selectWeap7Press,
                          input->selectWeap8Press,
                          input->selectWeap9Press};
    const int count = static_cast<int>(weaponOrder.size());
    // Key n selects entry n and needs that entry to exist: a list of 4 answers to keys 1 to 3.
    // When several keys go down in one frame the lowest number wins, and holster beats them all.
    for (int n = 1; n <= 9; ++n) {
        if (keys[n - 1] && count > n) return n;
    }
    return -1;
}

// Pauses the second audio source of this object while the time scale is 0. audioPaused records
// that the pause was made here, so a sound that was silent before is not started when time runs
// again.
void PlayerWeapons::stepWeaponSoundPause() {
    if (aSources.size() < 2) return;
    AudioSource* fx = aSources[1].get();
    if (!fx) return;
    if (time().timeScale() == 0) {
        if (fx->isPlaying() && !audioPaused) {
            fx->pause();
            audioPaused = true;
        }
    } else if (audioPaused) {
        fx->volume = fxVoulme;
        fx->play();
        audioPaused = false;
    }
}

// Switching --------------------------------------------------------------------------------------

namespace {

// Finds the clip used to lower and raise a weapon, by way of the linked animation or else the one
// on the weapon's object. Null means the weapon has no such clip, and callers then skip the
// movement.
AnimationState* sprintClip(const WeaponBehavior& w) {
    Animation* anim = w.AnimationComponent.get();
    if (!anim) anim = w.gameObject().getComponent<Animation>();
    if (!anim) return nullptr;
    return anim->findState(w.PistolSprintAnim ? "PistolSprinting" : "RifleSprinting");
}

}  // namespace

// Switches in two stages around a short wait: first the old weapon is lowered and its reload
// cancelled, then the new one is activated and published. Requests that are refused return before
// the switch time is stamped, so they do not block later input.
Routine PlayerWeapons::SelectWeapon(int index) {
    traceCall("SelectWeapon", index);
    WeaponBehavior* old = CurrentWeaponBehaviorComponent.get();
    link();
    WeaponMeshAnimationComponent = old ? old->WeaponAnimationComponent.get() : nullptr;
    WeaponObjAnimationComponent = old ? old->AnimationComponent.get() : nullptr;
    if (old && !WeaponObjAnimationComponent) WeaponObjAnimationComponent = old->gameObject().getComponent<Animation>();
    // Cleared ahead of the refusals below, so even a rejected selection ends the pending drop and
    // stepSelection does not ask again for it.
    dropWeapon = false;

    WeaponBehavior* target = weaponAt(index);
    if (!target) co_return;
    // Entry 0 may be selected without being owned, because putting weapons away must be possible
    // at any time.
    if (!target->haveWeapon && index != 0) co_return;
    kit::MovementController* walker = FPSWalkerComponent.get();
    if (walker && walker->hideWeapon) co_return;

    // Taking a real weapon removes the holster slot from ownership, so cycling with previousWeapon
    // and nextWeapon skips it while its direct key still works.
    if (index != 0) {
        if (WeaponBehavior* holster = weaponAt(0)) holster->haveWeapon = false;
    }
    if (FPSPlayer* player = FPSPlayerComponent.get()) player->zoomed = false;

    kit::AimController* aim = IronsightsComponent.get();
    if (old) {
        Animation* mesh = WeaponMeshAnimationComponent.get();
        AnimationState* neutral = mesh ? mesh->findState("Neutral") : nullptr;
        // Applies when a reload is cut short on a weapon whose reload amount differs from its clip
        // size: the mesh returns to its neutral pose and the partial count starts over. It has to
        // come before aim->reloading is cleared, since it tests that flag.
        if (old->bulletsPerClip != old->bulletsToReload && neutral && aim && aim->reloading) {
            neutral->setSpeed(1.5f);
            mesh->play("Neutral");
            old->bulletsReloaded = 0;
        }
        // Stops the reload routine so that it cannot go on for a weapon that has been put away.
        old->stopRoutine("Reload");
    }
    if (aim) aim->reloading = false;

    // The stamp lies one frame back: at time 10.00 with a 0.02 s frame it is 9.98, and update()
    // counts kSwitchSeconds from there.
    switchTime = time().time() - time().deltaTime();
    switchStamped_ = true;
    switching = true;

    // During the first moments of a level the switch is silent and immediate, without sound,
    // camera animation or wait, so the starting weapon is simply there.
    const bool settled = time().timeSinceLevelLoad() > kSettleSeconds;
    if (settled) {
        if (AudioSource* source = aSource.get()) {
            source->clip = changesnd;
            source->volume = fxVoulme;
            source->play();
        }
        if (Animation* cam = CameraAnimationComponent.get(); cam && cam->findState("CameraSwitch")) {
            cam->rewind("CameraSwitch");
            cam->crossFade("CameraSwitch", 0.35f);
        }
    }

    const bool running = walker && (walker->canRun || walker->proneMove);
    if (old) {
        if (AnimationState* sprint = sprintClip(*old)) {
            Animation* anim = WeaponObjAnimationComponent.get();
            // A moving player's old weapon has its sprint clip put at the end. Otherwise the clip
            // is played forward from the start at 1.5 times speed, with a fade too short to see.
            if (running) {
                sprint->setNormalizedTime(1);
            } else {
                sprint->setNormalizedTime(0);
                sprint->setSpeed(1.5f);
                if (anim) anim->crossFade(sprint->name(), 0.00025f);
            }
        }
    }

    if (settled) {
        // The offset stays in place during the wait and is set back to 0 when the new weapon
        // appears. A weapon with a melee swing delay gets the larger one, -1.2; without an old
        // weapon it is -0.4.
        if (aim) aim->switchOffset = old && old->meleeSwingDelay > 0 ? -1.2f : -0.4f;
        co_await waitSeconds(0.2);
    }

    // The wait may have outlived links that were live when the switch began.
    walker = FPSWalkerComponent.get();
    aim = IronsightsComponent.get();
    // Movement is read again because the player may have started or stopped running during the
    // wait.
    const bool runningNow = walker && (walker->canRun || walker->proneMove);
    // Goes through the whole list so that the chosen entry ends up active and the others inactive,
    // whichever weapon was out before.
    for (std::size_t i = 0; i < weaponOrder.size(); ++i) {
        GameObject* go = weaponOrder[i].get();
        if (!go) continue;
        WeaponBehavior* w = go->getComponent<WeaponBehavior>();
        if (static_cast<int>(i) == index) {
            go->setActive(true);
            // currentWeapon changes only now; during the wait it still names the outgoing weapon.
            currentWeapon = index;
            Transform& t = go->transform();
            const glm::vec3 local = t.localPosition();
            t.setLocalPosition(local + glm::vec3(0, local.y - 0.3f, 0));
            if (settled && aim) aim->switchOffset = 0;
            if (w) {
                CurWeaponObjAnimationComponent = w->AnimationComponent.get();
                if (!CurWeaponObjAnimationComponent) CurWeaponObjAnimationComponent = go->getComponent<Animation>();
                if (AnimationState* sprint = sprintClip(*w)) {
                    // The new weapon begins at the end of its sprint clip. A speed of -1.5 plays
                    // it backwards, bringing the weapon up to the ready pose, while a runner gets
                    // the forward speed.
                    sprint->setNormalizedTime(1);
                    sprint->setSpeed(runningNow ? 1.5f : -1.5f);
                    if (Animation* anim = CurWeaponObjAnimationComponent.get())
                        anim->crossFade(sprint->name(), 0.00025f);
                }
                // The aim controller, the player, this holder and the camera kick must all refer
                // to the same weapon, so they are updated together.
                if (aim) {
                    aim->weapon = w;
                    aim->gunObj = &t;
                }
                if (FPSPlayer* player = FPSPlayerComponent.get()) player->WeaponBehaviorComponent = w;
                CurrentWeaponBehaviorComponent = w;
            }
            if (CameraKick* kick = CameraKickComponent.get()) kick->gun = go;
        } else {
            // The weapons put away are moved to the holder and left in the sprint state, so that
            // their state matches the lowered pose when they are next brought out.
            go->transform().setPosition(transform().position());
            if (w) {
                if (AnimationState* sprint = sprintClip(*w)) sprint->setNormalizedTime(1);
                w->sprintState = true;
            }
            go->setActive(false);
        }
    }
}

void PlayerWeapons::haveWeaponAgain() {
    traceCall("haveWeaponAgain", firstWeapon);
    select(firstWeapon);
}

void PlayerWeapons::haveWeaponAgain(int index) {
    traceCall("haveWeaponAgain", index);
    select(index);
}

// Dropping ---------------------------------------------------------------------------------------

void PlayerWeapons::DropWeapon(int weapon) {
    traceCall("DropWeapon", weapon);
    WeaponBehavior* w = weaponAt(weapon);
    if (!w) return;
    // Ownership ends before the recount below, so the dropped weapon is no longer included in
    // totalWeapons.
    w->haveWeapon = false;
    if (aSources.size() > 1) {
        if (AudioSource* fx = aSources[1].get()) fx->stop();
    }

    // A drop while the player lies dead is the death drop, whatever happened earlier in the scene.
    const FPSPlayer* player = FPSPlayerComponent.get();
    const bool deathDrop = deadDropped && player && player->hitPoints < 1;
    const kit::MovementController* walker = FPSWalkerComponent.get();
    const float forward = walker ? walker->inputY : 0;
    // The throw follows the movement input. Alive: 8 forward, 4 standing, 2 backward. In a death
    // drop: 4 forward, otherwise 2.
    float throwFactor = 4;
    if (deathDrop) {
        throwFactor = forward > 0 ? 4.0f : 2.0f;
    } else if (forward > 0) {
        throwFactor = 8;
    } else if (forward < 0) {
        throwFactor = 2;
    }

    // Dropping the holster slot or, while alive, the backup weapon does not raise the flag, so
    // stepSelection does not move on to another weapon.
    if (currentWeapon != 0 && (currentWeapon != backupWeapon || deathDrop)) dropWeapon = true;
    UpdateTotalWeapons();
    throwDrop(*w, throwFactor);

    if (deathDrop) {
        select(0);
    } else if (totalWeapons == 0 && currentWeapon != 0 && currentWeapon != backupWeapon) {
        const bool canHoldBackup = owned(backupWeapon) && player && player->hitPoints > 1;
        select(canHoldBackup ? backupWeapon : 0);
    }
}

void PlayerWeapons::throwDrop(WeaponBehavior& weapon, float throwFactor) {
    // Without a drop template nothing appears in the world, though DropWeapon has already taken
    // the weapon away.
    if (!weapon.weaponDropObj) return;
    const Transform* cam = mainCamTransform.get();
    const GameObject* player = playerObj.get();
    if (!cam || !player) return;
    const glm::vec3 playerForward = player->transform().forward();
    // The drop appears 0.25 units ahead of the camera and 0.25 below it, and is then pushed along
    // the player's forward direction, not the camera's.
    const glm::vec3 at = cam->position() + 0.25f * playerForward - 0.25f * glm::vec3(0, 1, 0);
    GameObject* dropped = engine().instantiate(weapon.weaponDropObj, at, cam->rotation());
    if (!dropped) {
        engineLog().warning(weapon.gameObject().name() + ": WeaponBehavior.weaponDropObj: template \"" +
                            weapon.weaponDropObj.name + "\" could not be made; nothing is thrown");
        return;
    }
    Rigidbody* body = dropped->getComponent<Rigidbody>();
    if (!body) return;
    // As an impulse, the resulting speed depends on the mass: a factor of 8 gives a body of mass 2
    // a speed of 4.
    body->addForce(playerForward * throwFactor, ForceMode::Impulse);
    // The two spin directions are drawn separately, which gives four possible tumbles.
    const float spinUp = random().value() > 0.5f ? 7.0f : -7.0f;
    const float spinRight = random().value() > 0.5f ? 7.0f : -7.0f;
    const Transform& t = dropped->transform();
    body->addTorque(t.up() * spinUp, ForceMode::Impulse);
    body->addTorque(t.right() * spinRight, ForceMode::Impulse);
}

void PlayerWeapons::UpdateTotalWeapons() {
    int total = 0;
    // Counting starts at 1 because the holster slot is no weapon. With entries 0, 1, 2 and 4 owned
    // and 4 as the backup, the total is 2.
    for (int i = 1; i < static_cast<int>(weaponOrder.size()); ++i) {
        const WeaponBehavior* w = weaponAt(i);
        if (w && w->haveWeapon && w->addsToTotalWeaps) ++total;
    }
    totalWeapons = total;
}

}  // namespace sr::game
