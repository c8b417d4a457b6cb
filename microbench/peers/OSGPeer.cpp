// osg::State as a peer of the state guard, see Peers.h.
#include "microbench/peers/Peers.h"

#include <osg/State>
#include <osg/Texture2D>

// Keeps an osg::State and one texture that p_OSGPeer_New applies through it, so that the timed
// loops only repeat calls the state has already recorded. Context ID 0 links the parts: the state
// is given it, and the texture's OpenGL object is looked up under it.
struct TOSGPeer {
	osg::ref_ptr<osg::State> p_state;
	osg::ref_ptr<osg::Texture2D> p_texture;
};

TOSGPeer *p_OSGPeer_New()
{
	TOSGPeer *p_peer = new TOSGPeer;
	p_peer->p_state = new osg::State;
	p_peer->p_state->setContextID(0);
	p_peer->p_state->initializeExtensionProcs();
	p_peer->p_texture = new osg::Texture2D;
	p_peer->p_texture->setTextureSize(4, 4); // an object of its own, allocated at the first application
	p_peer->p_texture->setInternalFormat(GL_RGBA);
	p_peer->p_state->applyMode(GL_BLEND, true);
	p_peer->p_state->applyTextureAttribute(0, p_peer->p_texture.get());
	// The name is 0 when the application left no texture object; the half-made peer is then
	// deleted and the caller gets null.
	if(!n_OSGPeer_Texture(p_peer)) {
		OSGPeer_Delete(p_peer);
		return nullptr;
	}
	return p_peer;
}

void OSGPeer_Delete(TOSGPeer *p_peer)
{
	// The release takes its context ID from the state, so it must run before the delete drops both
	// references.
	if(p_peer && p_peer->p_texture)
		p_peer->p_texture->releaseGLObjects(p_peer->p_state.get());
	delete p_peer;
}

unsigned int n_OSGPeer_Texture(const TOSGPeer *p_peer)
{
	const osg::Texture::TextureObject *p_object = p_peer->p_texture->getTextureObject(0);
	return (p_object)? p_object->id() : 0;
}

void TimeOSGEnableBlend(benchmark::State &r_state, TOSGPeer *p_peer)
{
	osg::State &r_osg = *p_peer->p_state;
	for(auto _ : r_state)
		benchmark::DoNotOptimize(r_osg.applyMode(GL_BLEND, true));
}

void TimeOSGBindTexture2D(benchmark::State &r_state, TOSGPeer *p_peer)
{
	osg::State &r_osg = *p_peer->p_state;
	const osg::StateAttribute *p_texture = p_peer->p_texture.get();
	for(auto _ : r_state)
		benchmark::DoNotOptimize(r_osg.applyTextureAttribute(0, p_texture));
}
