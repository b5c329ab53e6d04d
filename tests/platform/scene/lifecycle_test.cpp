/*
 * Steps a scene frame by frame and checks which component moments run, in what order, and when a
 * removal takes effect. Probes write lines such as "G.Awake" into a text log, and a test compares
 * that log with the exact list it expects, so an extra moment fails it as surely as a missing one.
 * Time moves on only through the fixture's Frame calls, some with a length in seconds. Removal has
 * two steps that the tests keep apart: handles and lookups lose the object at the call, while
 * OnDisable and OnDestroy wait for a frame.
 */
#include "scene_fixture.h"

using namespace scene_test;

namespace {

// Instantiates a template during its own Update, once.
struct Spawner : Component {
    Ref<GameObject> prefab;
    // Doubles as the "already done" flag: while the copy lives this handle is set and Update makes
    // no second one.
    Ref<GameObject> spawned;
    Log* log = nullptr;
    void Update() override {
        if (log) log->push_back("Spawner.Update");
        // The copy's Awake and OnEnable run before Instantiate returns, so they are logged between
        // this Update and whatever runs next.
        if (!spawned && prefab) spawned = Instantiate(*prefab);
    }
};

// Counts frames in a routine; used to show that kept objects' routines survive a reload.
struct Counter : Component {
    int frames = 0;
    void Start() override { StartRoutine(Count()); }
    Routine Count() {
        for (;;) {
            NextFrame next;
            co_await next;
            // Goes up only after a resume, so starting the routine adds nothing by itself; the
            // number grows only while something keeps resuming it.
            ++frames;
        }
    }
};

}  // namespace

TEST(Lifecycle, SceneStartRunsEveryCreationBeforeAnyEnablingAndStartBeforeFirstUpdate) {
    Log log;  // outlives the scene, which logs as it is cleared
    SceneFixture f;
    Scene::RegisterBuilder("start", [&](Scene&) {
        // With false as the last argument the probe's per-frame moments stay out of the log, so
        // the expected lists hold just the one-time ones.
        WithProbe(GameObject::Create("A"), log, false);
        WithProbe(GameObject::Create("B"), log, false);
        GameObject* c = WithProbe(GameObject::Create("C"), log, false);
        // Switched off while the builder is still running. C logs nothing, not even Awake, which
        // shows that a load holds creation back until the builder has returned.
        c->SetActive(false);
    });
    f.scene.Load("start");
    EXPECT_EQ(log, (Log{"A.Awake", "B.Awake", "A.OnEnable", "B.OnEnable"}));
    log.clear();
    f.Frame();
    EXPECT_EQ(log, (Log{"A.Start", "B.Start"}));
}

TEST(Lifecycle, MomentsInOrderForEachScenario) {
    struct Case {
        const char* name;
        std::function<void(SceneFixture&, Log&)> run;
        // Compared while the fixture is still alive, so what the scene logs as it is cleared is
        // not part of the list.
        Log expected;
    };
    std::vector<Case> cases = {
        {"copy made in Update runs creation inside the call and starts next frame",
         [](SceneFixture& f, Log& log) {
             GameObject* prefab = WithProbe(Templates::Create("P"), log);
             auto* s = GameObject::Create("S")->AddComponent<Spawner>();
             s->prefab = prefab;
             s->log = &log;
             f.Frame();
             // The first frame logs Spawner.Update and the copy's Awake and OnEnable. This one
             // logs the copy's Start and FixedUpdate, then Spawner.Update again, then the copy's
             // Update and LateUpdate.
             f.Frame();
         },
         {"Spawner.Update", "P(Clone).Awake", "P(Clone).OnEnable", "P(Clone).Start", "P(Clone).FixedUpdate",
          "Spawner.Update", "P(Clone).Update", "P(Clone).LateUpdate"}},
        {"copy of an inactive template stays asleep until activated",
         [](SceneFixture& f, Log& log) {
             GameObject* prefab = WithProbe(Templates::Create("P"), log, false);
             // The copy takes over the template's inactive state, so "copied" is logged before its
             // Awake. Activating it runs Awake and OnEnable, and the frame after that runs Start.
             prefab->SetActive(false);
             GameObject* copy = Instantiate(*prefab);
             log.push_back("copied");
             f.Frame();
             copy->SetActive(true);
             f.Frame();
         },
         {"copied", "P(Clone).Awake", "P(Clone).OnEnable", "P(Clone).Start"}},
        {"deactivate and reactivate run disabling and enabling, never creation or start again",
         [](SceneFixture& f, Log& log) {
             GameObject* go = WithProbe(GameObject::Create("G"), log, false);
             f.Frame();
             go->SetActive(false);
             // A frame spent inactive must log nothing. The one after reactivation must not
             // either, since Start has already run once.
             f.Frame();
             go->SetActive(true);
             f.Frame();
         },
         {"G.Awake", "G.OnEnable", "G.Start", "G.OnDisable", "G.OnEnable"}},
        {"a disabled component gets no updates",
         [](SceneFixture& f, Log& log) {
             GameObject* go = WithProbe(GameObject::Create("G"), log);
             // Disabled after OnEnable but before any frame, so Start is still owed. It is held
             // back through the disabled frame and comes in the first frame after enabling.
             go->GetComponent<Probe>()->SetEnabled(false);
             f.Frame();
             go->GetComponent<Probe>()->SetEnabled(true);
             f.Frame();
         },
         {"G.Awake", "G.OnEnable", "G.OnDisable", "G.OnEnable", "G.Start", "G.FixedUpdate", "G.Update",
          "G.LateUpdate"}},
        {"a component added and removed at run time",
         [](SceneFixture& f, Log& log) {
             GameObject* go = GameObject::Create("G");
             // Outside a load an active object wakes its new component at once: Awake and OnEnable
             // are logged before "added".
             auto* p = go->AddComponent<Probe>(&log, false);
             log.push_back("added");
             f.Frame();
             Destroy(p);
             // The lookup already misses the component although its OnDisable and OnDestroy have
             // not run; those follow in the next frame.
             log.push_back(go->GetComponent<Probe>() ? "still found" : "gone at once");
             f.Frame();
         },
         {"G.Awake", "G.OnEnable", "added", "G.Start", "gone at once", "G.OnDisable", "G.OnDestroy"}},
        {"destroying a parent takes its children, which read as gone at once",
         [](SceneFixture& f, Log& log) {
             GameObject* parent = WithProbe(GameObject::Create("Parent"), log, false);
             GameObject* child = WithProbe(GameObject::Create("Child", &parent->transform()), log, false);
             Ref<GameObject> childRef(child);
             f.Frame();
             log.clear();
             // Both objects are disabled before either is destroyed, parent first in each round,
             // so the child's OnDisable comes before the parent's OnDestroy.
             Destroy(parent);
             log.push_back(childRef ? "child alive" : "child gone");
             f.Frame();
         },
         {"child gone", "Parent.OnDisable", "Child.OnDisable", "Parent.OnDestroy", "Child.OnDestroy"}},
        {"destroying twice removes once",
         [](SceneFixture& f, Log& log) {
             Ref<GameObject> go(WithProbe(GameObject::Create("G"), log, false));
             f.Frame();
             log.clear();
             Destroy(go);
             // The first request is still waiting for the frame here; the repeat must not lead to
             // a second OnDisable or OnDestroy.
             Destroy(go);
             f.Frame();
             Destroy(go);  // a handle to a freed object is null: nothing happens
         },
         {"G.OnDisable", "G.OnDestroy"}},
        {"deactivating a parent disables the children; an inactive child stays asleep",
         [](SceneFixture& f, Log& log) {
             GameObject* parent = WithProbe(GameObject::Create("Parent"), log, false);
             GameObject* child = WithProbe(GameObject::Create("Child", &parent->transform()), log, false);
             GameObject* sleeper = GameObject::Create("Sleeper", &parent->transform());
             // Must come before the probe is added, or the probe would wake at once. The sleeper's
             // own flag stays off, so switching the parent back on does not wake it.
             sleeper->SetActive(false);
             WithProbe(sleeper, log, false);
             log.clear();
             // No frame follows in this case: the disabling and enabling moments run inside
             // SetActive itself.
             parent->SetActive(false);
             EXPECT_FALSE(child->activeInHierarchy());
             // The child's own flag is untouched by its parent, which is how it knows to come back
             // when the parent does.
             EXPECT_TRUE(child->activeSelf());
             parent->SetActive(true);
         },
         {"Parent.OnDisable", "Child.OnDisable", "Parent.OnEnable", "Child.OnEnable"}},
    };
    for (auto& c : cases) {
        Log log;  // outlives the scene, which logs as it is cleared
        SceneFixture f;
        c.run(f, log);
        EXPECT_EQ(log, c.expected) << c.name;
    }
}

TEST(Lifecycle, DelayedRemovalWaitsForGameTime) {
    Log log;  // outlives the scene, which logs as it is cleared
    SceneFixture f;
    GameObject* go = WithProbe(GameObject::Create("G"), log, false);
    Ref<GameObject> ref(go);
    Destroy(go, 0.5f);
    for (int i = 0; i < 29; ++i) f.Frame(1.0 / 60);  // 0.483 s
    EXPECT_TRUE(ref) << "removed before its delay";
    f.Frame(1.0 / 60);
    // 30 frames of 1/60 s land right on the 0.5 s delay, where rounding could go either way; the
    // 31st, at about 0.517 s, is clearly past it.
    f.Frame(1.0 / 60);
    EXPECT_FALSE(ref) << "still there after its delay";
    EXPECT_EQ(Only(log, "G.OnDestroy").size(), 1u);

    GameObject* paused = GameObject::Create("Paused");
    Ref<GameObject> pausedRef(paused);
    Destroy(paused, 0.1f);
    Time::SetTimeScale(0);
    // Half a second of frames, five times the 0.1 s delay, yet no game time passes at time scale
    // 0.
    for (int i = 0; i < 30; ++i) f.Frame(1.0 / 60);
    EXPECT_TRUE(pausedRef) << "a delayed removal counts game time, which stands still while paused";
}

TEST(Lifecycle, ReloadDiscardsTheSceneButKeptObjectsAndTheirRoutinesGoOn) {
    Log log;  // outlives the scene, which logs as it is cleared
    SceneFixture f;
    int builds = 0;
    Scene::RegisterBuilder("reload", [&](Scene&) {
        // One run for the load and one for the reload make the 2 checked below.
        ++builds;
        WithProbe(GameObject::Create("Level"), log, false);
    });
    f.scene.Load("reload");
    GameObject* kept = GameObject::Create("Kept");
    auto* counter = kept->AddComponent<Counter>();
    Scene::DontDestroyOnLoad(*kept);
    for (int i = 0; i < 3; ++i) f.Frame();
    int before = counter->frames;
    Ref<GameObject> oldLevel(f.scene.Find("Level"));
    ASSERT_TRUE(oldLevel);
    log.clear();
    f.scene.RequestReload();
    EXPECT_TRUE(oldLevel) << "a reload happens at the end of the frame, not at the request";
    f.Frame();
    EXPECT_FALSE(oldLevel);
    EXPECT_EQ(builds, 2);
    // The old level is fully torn down before the new one is built. The new level has no Start
    // yet, as that waits for the next frame.
    EXPECT_EQ(log, (Log{"Level.OnDisable", "Level.OnDestroy", "Level.Awake", "Level.OnEnable"}));
    ASSERT_TRUE(f.scene.Find("Kept"));
    f.Frame();
    f.Frame();
    // Three frames have run since the count was taken: the reload's own and two more. Asking for
    // at least two counts leaves one frame of slack around the reload.
    EXPECT_GT(counter->frames, before + 1) << "the kept object's routine stopped";
}

TEST(Lifecycle, ComponentsWithoutPerFrameWorkLeaveTheUpdateLists) {
    SceneFixture f;
    struct Idle : Component {};
    struct Busy : Component {
        int n = 0;
        void Update() override { ++n; }
    };
    GameObject* go = GameObject::Create("G");
    go->AddComponent<Idle>();
    auto* busy = go->AddComponent<Busy>();
    for (int i = 0; i < 3; ++i) f.Frame();
    EXPECT_EQ(busy->n, 3);
    // Idle overrides no moment, so after a few frames it must no longer ask for Update, while Busy
    // still does.
    EXPECT_FALSE(go->GetComponent<Idle>()->WantsHook(Hook::Update));
    EXPECT_TRUE(busy->WantsHook(Hook::Update));
}

// A component done with a per-frame moment says so, and is not called there again, whatever the moment.
TEST(Lifecycle, AComponentThatStopsAMomentIsNotCalledThereAgain) {
    SceneFixture f;
    struct Finite : Component {
        int updates = 0, fixed = 0;
        void Update() override {
            if (++updates == 2) StopCalling(Hook::Update);
        }
        void FixedUpdate() override {
            if (++fixed == 3) StopCalling(Hook::FixedUpdate);
        }
    };
    auto* finite = GameObject::Create("G")->AddComponent<Finite>();
    // Update stops in the second frame, which leaves ten more in which a further call would show
    // up in the count.
    for (int i = 0; i < 12; ++i) f.Frame(0.05);
    EXPECT_EQ(finite->updates, 2);
    EXPECT_EQ(finite->fixed, 3);
    EXPECT_FALSE(finite->WantsHook(Hook::Update));
    EXPECT_FALSE(finite->WantsHook(Hook::FixedUpdate));
}

TEST(Lifecycle, RemovalInsideCreationOfTheSameBatchIsSafe) {
    SceneFixture f;
    struct SelfRemover : Component {
        // Removes the object in the middle of its own creation. The probe was added after this
        // component, so its Awake would have been next and must be skipped.
        void Awake() override { Destroy(&gameObject()); }
    };
    Log log;
    GameObject* prefab = Templates::Create("P");
    prefab->AddComponent<SelfRemover>();
    prefab->AddComponent<Probe>(&log, false);
    GameObject* copy = Instantiate(*prefab);
    Ref<GameObject> ref(copy);
    EXPECT_FALSE(ref);
    f.Frame();
    EXPECT_EQ(log, Log{}) << "a component of an object removed during creation still ran moments";
}

// Many delayed removals, asked for out of order: each goes when its own time comes, those due in the same frame in
// the order they were asked for; lookups never see an object that has gone, however many holes it left.
TEST(Lifecycle, DelayedRemovalsFallDueInTimeOrderAndLookupsSkipWhatWent) {
    Log log;
    SceneFixture f;
    // Running time is 0.07, 0.14 and then 0.39 s: B and D (0.05) go in the first frame, E (0.10)
    // in the second, C (0.20) and A (0.30) in the third.
    const float delays[] = {0.30f, 0.05f, 0.20f, 0.05f, 0.10f};
    const char* names[] = {"A", "B", "C", "D", "E"};
    std::vector<Ref<GameObject>> refs;
    for (int i = 0; i < 5; ++i) {
        GameObject* go = WithProbe(GameObject::Create(names[i]), log, false);
        refs.emplace_back(go);
        Destroy(go, delays[i]);
    }
    // Created after the five, so the removed objects leave gaps ahead of these in creation order.
    for (int i = 0; i < 40; ++i) GameObject::Create("Filler");
    f.Frame(0.07);
    EXPECT_FALSE(refs[1]);
    EXPECT_FALSE(refs[3]);
    EXPECT_TRUE(refs[4]);
    EXPECT_EQ(f.scene.Find("B"), nullptr);
    // 5 named objects and 40 fillers, less B and D. Fillers carry no probe, so 3 probes are left.
    EXPECT_EQ(f.scene.ObjectCount(), 43u);
    EXPECT_EQ(f.scene.FindObjectsOfType<Probe>().size(), 3u);
    f.Frame(0.07);
    EXPECT_FALSE(refs[4]);
    EXPECT_TRUE(refs[2]);
    f.Frame(0.25);   // C and A fall due together
    for (const Ref<GameObject>& r : refs) EXPECT_FALSE(r);
    Log destroyed;
    for (const std::string& e : log)
        if (e.ends_with(".OnDestroy")) destroyed.push_back(e);
    // A comes before C although its delay is longer: both were due by 0.39 s, and A was asked for
    // first.
    EXPECT_EQ(destroyed, (Log{"B.OnDestroy", "D.OnDestroy", "E.OnDestroy", "A.OnDestroy", "C.OnDestroy"}))
        << "removals due in the same frame go in the order they were asked for";
    EXPECT_EQ(f.scene.AllObjects().size(), 40u);
    for (GameObject* go : f.scene.AllObjects()) EXPECT_EQ(go->name(), "Filler");
}

TEST(Lifecycle, ActiveAndEnabledFollowsTheObjectItsParentsAndRemoval) {
    SceneFixture f;
    struct Plain : Component {};
    GameObject* parent = GameObject::Create("Parent");
    GameObject* child = GameObject::Create("Child", &parent->transform());
    auto* c = child->AddComponent<Plain>();
    EXPECT_TRUE(c->isActiveAndEnabled());
    EXPECT_TRUE(child->transform().isActiveAndEnabled());

    parent->SetActive(false);
    EXPECT_FALSE(c->isActiveAndEnabled()) << "a parent switched off switches its children's components off";
    // Added while the parent is off, it must come on with the parent below, without being enabled
    // by itself.
    auto* added = child->AddComponent<Plain>();
    EXPECT_FALSE(added->isActiveAndEnabled()) << "added to an inactive object";
    parent->SetActive(true);
    EXPECT_TRUE(c->isActiveAndEnabled());
    EXPECT_TRUE(added->isActiveAndEnabled());

    GameObject* off = GameObject::Create("Off");
    off->SetActive(false);
    child->transform().SetParent(&off->transform());
    EXPECT_FALSE(c->isActiveAndEnabled()) << "moved under an inactive parent";
    child->transform().SetParent(nullptr);
    EXPECT_TRUE(c->isActiveAndEnabled());

    c->SetEnabled(false);
    EXPECT_FALSE(c->isActiveAndEnabled());
    c->SetEnabled(true);

    GameObject* prefab = Templates::Create("P");
    prefab->AddComponent<Plain>();
    GameObject* copy = Instantiate(*prefab);
    EXPECT_TRUE(copy->GetComponent<Plain>()->isActiveAndEnabled());
    // Changes only copies made from now on; the one above has already been made.
    prefab->SetActive(false);
    GameObject* asleep = Instantiate(*prefab);
    EXPECT_FALSE(asleep->GetComponent<Plain>()->isActiveAndEnabled());
    asleep->SetActive(true);
    EXPECT_TRUE(asleep->GetComponent<Plain>()->isActiveAndEnabled());

    Destroy(child);
    // Read before any frame runs, while the component still exists, through a plain pointer that
    // would not turn null once it is freed.
    EXPECT_FALSE(c->isActiveAndEnabled()) << "removal takes effect at the call";
}
