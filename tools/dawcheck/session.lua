-- The Ardour side of tools/dawcheck.sh, run headless on the Dummy backend:
--   ardour7-lua session.lua create SESSION_DIR BUNDLE    a 48 kHz session: stereo track "In" with the
--                                                        bundle's VST3 as its first plug-in; saved
--   ardour7-lua session.lua set SESSION_DIR INDEX VALUE [INDEX VALUE ...]
--                                                        loads it, sets those parameters through
--                                                        Ardour (plug-in units); saved
--   ardour7-lua session.lua get SESSION_DIR              loads it and only reports
-- Every step ends with "plugin<TAB>name<TAB>latency" and one line per input control of the plug-in:
--   param<TAB>index<TAB>value<TAB>lower<TAB>upper<TAB>continuous<TAB>automatable<TAB>label
-- and then, once the session is saved (its work done), "end": what Ardour does after that is its
-- own shutting down.
-- Ardour can't import audio without its editor; dawcheck.py adds the test signal to the saved
-- session file instead.
io.stdout:setvbuf ("no")

local mode, dir = arg[1], arg[2]
assert (mode and dir, "usage: session.lua create|set|get SESSION_DIR ...")
local name = ARDOUR.LuaAPI.path_get_basename (dir)

AudioEngine:set_backend ("None (Dummy)", "", "")

local insert
if mode == "create" then
	local bundle = assert (arg[3], "create needs the bundle's path") .. "/"
	assert (create_session (dir, name, 48000), "cannot create the session")
	local track = Session:new_audio_track (2, 2, nil, 1, "In", ARDOUR.PresentationInfo.max_order,
	                                       ARDOUR.TrackMode.Normal, true):front ()
	-- the plug-in whose module lies inside this bundle, from Ardour's VST3 cache
	local id
	for info in ARDOUR.LuaAPI.list_plugins ():iter () do
		if info.type == ARDOUR.PluginType.VST3 and info.path:sub (1, #bundle) == bundle then
			id = info.unique_id
		end
	end
	assert (id, "Ardour's plug-in cache holds no VST3 from " .. bundle)
	insert = ARDOUR.LuaAPI.new_plugin (Session, id, ARDOUR.PluginType.VST3, "")
	assert (not insert:isnil (), "Ardour cannot instantiate the plug-in")
	assert (track:add_processor_by_index (insert, 0, nil, true) == 0, "cannot add the plug-in to the track")
	-- Ardour connects a new track to the master bus from a thread of its own, which on a loaded
	-- machine has not run yet when the session is saved: a session whose export is silent. Connect
	-- the track's outputs to the master bus's inputs here instead.
	local master = Session:master_out ()
	for c = 0, 1 do
		local out, to = track:output ():audio (c), master:input ():audio (c):name ()
		if not out:connected_to (to) then
			assert (out:connect (to) == 0, "cannot connect the track to the master bus")
		end
		assert (out:connected_to (to), "the track is not connected to the master bus")
	end
else
	assert (load_session (dir, name), "cannot load the session")
	insert = Session:route_by_name ("In"):nth_plugin (0)
	assert (not insert:isnil (), "the reloaded session has no plug-in on its track")
end

local plugin = insert:to_insert ():plugin (0)

if mode == "set" then
	assert (#arg >= 4 and #arg % 2 == 0, "set needs parameter indices, each with a value")
	for a = 3, #arg, 2 do
		local index, value = tonumber (arg[a]), tonumber (arg[a + 1])
		assert (index and value, "set needs a parameter index and a value")
		assert (ARDOUR.LuaAPI.set_processor_param (insert, index, value), "cannot set parameter " .. index)
	end
end

local automatable = {}
for control in insert:to_automatable ():all_automatable_params ():iter () do
	if control:type () == ARDOUR.AutomationType.PluginAutomation then
		automatable[control:id ()] = true
	end
end

print (string.format ("plugin\t%s\t%d", plugin:name (), insert:signal_latency ()))
for i = 0, plugin:parameter_count () - 1 do
	if plugin:parameter_is_control (i) and plugin:parameter_is_input (i) then
		local _, refs = plugin:get_parameter_descriptor (i, ARDOUR.ParameterDescriptor ())
		local d = refs[2]
		-- a VST3 parameter with steps (a choice) has rangesteps > 1 in Ardour, flagged or not
		local continuous = not (d.toggled or d.integer_step or d.enumeration or d.rangesteps > 1)
		print (string.format ("param\t%d\t%.9g\t%.9g\t%.9g\t%d\t%d\t%s", i,
		                      ARDOUR.LuaAPI.get_processor_param (insert, i, true), d.lower, d.upper,
		                      continuous and 1 or 0, automatable[i] and 1 or 0, plugin:parameter_label (i)))
	end
end

if mode ~= "get" then
	assert (Session:save_state ("", false, false, false) == 0, "cannot save the session")
end
print ("end")
close_session ()
